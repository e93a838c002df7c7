// export/ExportGuard.h
#pragma once

#include <cassert>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "dom/Attr.h"
#include "dom/CharacterData.h"
#include "dom/ChildNodeList.h"
#include "dom/DOMObject.h"
#include "dom/Document.h"
#include "dom/DocumentType.h"
#include "dom/Element.h"
#include "dom/NamedNodeMap.h"
#include "dom/NodeList.h"
#include "dom/Notation.h"
#include "dom/ProcessingInstruction.h"
#include "dom/Text.h"
#include "dom/ThreadObjects.h"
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

// The kind bit of each class the exports take; 0 for the others, which are told by a cast.
template <typename T>
inline constexpr std::uint32_t kHandleKindOf = 0;
template <>
inline constexpr std::uint32_t kHandleKindOf<DOMObject> = kObjectHandle;
template <>
inline constexpr std::uint32_t kHandleKindOf<Node> = kNodeHandle;
template <>
inline constexpr std::uint32_t kHandleKindOf<CharacterData> = kCharacterDataHandle;
template <>
inline constexpr std::uint32_t kHandleKindOf<Text> = kTextHandle;
template <>
inline constexpr std::uint32_t kHandleKindOf<Attr> = kAttrHandle;
template <>
inline constexpr std::uint32_t kHandleKindOf<Element> = kElementHandle;
template <>
inline constexpr std::uint32_t kHandleKindOf<Document> = kDocumentHandle;
template <>
inline constexpr std::uint32_t kHandleKindOf<DocumentType> = kDocumentTypeHandle;
template <>
inline constexpr std::uint32_t kHandleKindOf<Notation> = kNotationHandle;
template <>
inline constexpr std::uint32_t kHandleKindOf<ProcessingInstruction> =
    kProcessingInstructionHandle;
template <>
inline constexpr std::uint32_t kHandleKindOf<NodeList> = kNodeListHandle;
template <>
inline constexpr std::uint32_t kHandleKindOf<NamedNodeMap> = kNamedNodeMapHandle;
template <>
inline constexpr std::uint32_t kHandleKindOf<ChildNodeList> = kChildNodeListHandle;

// A handle the host gives back is a live object the library made: an object-model object, a
// writer or an implementation (stale and foreign addresses are checked only where a writer or
// an implementation is taken). Each carries its kinds, so the check reads them from the object:
// no registry, no lock and, for the classes above, no cast. Another kind than T, a writer where
// a node is expected included, gives the failure value.
// The throw of the checks below, kept out of line so that the checks inline into each export.
[[noreturn]] void refuseHandle(const char* why);

template <typename T>
T* asObject(void* handle) {
    if (handle == nullptr)
        refuseHandle("not an object-model handle");
    const std::uint32_t kinds = static_cast<const HandleTarget*>(handle)->handleKinds();
    if ((kinds & kObjectHandle) == 0)
        refuseHandle("not an object-model handle");
    DOMObject* object = static_cast<DOMObject*>(static_cast<HandleTarget*>(handle));
    if constexpr (kHandleKindOf<T> != 0) {
        if ((kinds & kHandleKindOf<T>) == 0)
            refuseHandle("handle of another kind");
        assert(dynamic_cast<T*>(object) == static_cast<T*>(object));  // a class kept its bit
        return static_cast<T*>(object);
    } else {
        T* typed = dynamic_cast<T*>(object);
        if (typed == nullptr)
            refuseHandle("handle of another kind");
        return typed;
    }
}

// The object a handle names if it carries kind, or null for a null handle or one of another
// kind: the check of asObject without the exception, for the exports whose failure value is
// null anyway. Inline and without a call, as the host's walks of a tree or a list make several
// per node or item.
template <typename T>
inline T* objectOrNull(void* handle, std::uint32_t kind) noexcept {
    if (handle == nullptr)
        return nullptr;
    const std::uint32_t kinds = kObjectHandle | kind;
    if ((static_cast<const HandleTarget*>(handle)->handleKinds() & kinds) != kinds)
        return nullptr;
    return static_cast<T*>(static_cast<DOMObject*>(static_cast<HandleTarget*>(handle)));
}

// Every node of the library is a SimpleNode, which holds the links and the kinds the walk reads.
inline SimpleNode* nodeOrNull(void* handle) noexcept {
    Node* node = objectOrNull<Node>(handle, kNodeHandle);
    assert(node == nullptr || dynamic_cast<SimpleNode*>(node) == static_cast<SimpleNode*>(node));
    return static_cast<SimpleNode*>(node);
}

inline NodeList* nodeListOrNull(void* handle) noexcept {
    return objectOrNull<NodeList>(handle, kNodeListHandle);
}

inline NamedNodeMap* namedMapOrNull(void* handle) noexcept {
    return objectOrNull<NamedNodeMap>(handle, kNamedNodeMapHandle);
}

// The texts that exports hand out, each export's latest kept per thread until its next call
// there: a failing call leaves the previous one.
enum class ResultText : unsigned { prefix, substring, write, writeSpare };

// This thread's text of Which; null only as a Windows thread ends (see dom/ThreadObjects.h),
// when the export gives its failure value.
template <ResultText Which>
std::string* resultText() noexcept {
#if defined(_WIN32)
    constexpr threads::Kind kKinds[] = {threads::kPrefixResult, threads::kSubstringResult,
                                        threads::kWriteResult, threads::kWriteSpare};
    return threads::threadText(kKinds[static_cast<unsigned>(Which)]);
#else
    thread_local std::string text;
    return &text;
#endif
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
