// export/ExportGuard.h
#pragma once

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

#include "dom/DOMObject.h"
#include "tesselxml.h"

namespace Tessel::XML {
class DOMImplementation;
class DOMWriter;
}  // namespace Tessel::XML

namespace Tessel::XML::exports {

// Whatever the body throws becomes the failure value; no exception may reach the host.
template <typename Result, typename Body>
Result guarded(Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// For the exports without a result: a failure simply ends the call.
template <typename Body>
void guardedVoid(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

// A copy, so the operation never keeps a pointer into the host's buffer.
inline std::string copyText(const char* text) {
    if (text == nullptr)
        throw std::invalid_argument("null text");
    return std::string(text);
}

// Writers and implementations are no DOMObjects; they are known by address from the registries
// the library keeps of the live ones, so they can be refused before any cast reads them. May
// throw: the first look-up makes the shared implementation.
bool isWriterOrImplementation(const void* handle);

// The table pointer of the last object that cast to T at its own address. A live writer starts
// with a pointer into its own data, a live implementation with its own table, so neither can
// match: a handle that does is such an object, and walks skip the registries and the cast.
template <typename T>
std::atomic<const void*>& knownKind() noexcept {
    static std::atomic<const void*> kind{nullptr};
    return kind;
}

// Handles are made from DOMObject*, the first base of a single-inheritance chain. A handle of
// another kind (a text node where an element is expected, a writer where a node is) must give the
// failure value, never a crash: writers and implementations are recognised first, then the kind
// is checked.
template <typename T>
T* asObject(void* handle) {
    const void* table = nullptr;
    if (handle != nullptr) {
        std::memcpy(&table, handle, sizeof table);
        if (table != nullptr && table == knownKind<T>().load(std::memory_order_relaxed))
            return reinterpret_cast<T*>(handle);
    }
    if (handle == nullptr || isWriterOrImplementation(handle))
        throw std::invalid_argument("not an object-model handle");
    T* object = dynamic_cast<T*>(static_cast<DOMObject*>(handle));
    if (object == nullptr)
        throw std::invalid_argument("handle of another kind");
    if (static_cast<void*>(object) == handle)
        knownKind<T>().store(table, std::memory_order_relaxed);
    return object;
}

// The same for an optional handle: null stays null.
template <typename T>
T* asOptionalObject(void* handle) {
    return handle == nullptr ? nullptr : asObject<T>(handle);
}

// A live implementation, private or shared; anything else throws.
DOMImplementation* asImplementation(void* handle);
// A live writer made by CreateDOMWriter; anything else throws.
DOMWriter* asWriter(void* handle);

inline void* handleOf(DOMObject* object) noexcept { return object; }
inline unsigned char flag(bool value) noexcept { return value ? 1 : 0; }
// Flags count by their lowest byte only.
inline bool lowByte(int32_t value) noexcept { return (value & 0xFF) != 0; }

}  // namespace Tessel::XML::exports
