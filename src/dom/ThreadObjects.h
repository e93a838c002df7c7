// dom/ThreadObjects.h
#pragma once

// The objects the library keeps per thread for its next documents (a builder, an expat parser,
// caches of memory), reached through kept<T, Kind>(): null once the thread's object is destroyed
// or being destroyed as the thread ends, when the caller does without it.
// On Linux each is a C++ thread_local with a flag set as it goes. In the Windows builds a
// thread_local with a destructor cannot be used: the emulated thread-local storage of the MinGW
// runtime frees a thread's variables before it runs their destructors, which then work on freed
// memory. So there each kept object lives on the heap, found through a thread-local slot of the
// system, and one fiber-local slot, whose callback the system runs as the thread ends (before
// any module's thread detach), destroys them all, in the order of their kinds.

namespace Tessel::XML::threads {

// In the order they are destroyed: each may give back what it holds to the ones after it (the
// kept builder its reader's expat parser and its blocks, any of them heap blocks).
enum Kind : unsigned {
    kKeptBuilder,
    kParserCache,
    kPrefixResult,  // the texts that exports hand out, each export's latest
    kSubstringResult,
    kWriteResult,
    kWriteSpare,
    kHeapPageCursor,
    kHeapBlockCache,
    kRunCache,  // made on Linux only
    kKinds
};

}  // namespace Tessel::XML::threads

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <new>
#include <string>

namespace Tessel::XML::threads {

namespace detail {

using Destroy = void (*)(void*) noexcept;

inline void destroyedAlready(void*) noexcept {}

struct Objects {
    DWORD owner;  // the thread that made them
    void* fiber;  // the fiber whose slot holds them, or null on a thread that is no fiber
    bool late;    // made after the thread's were destroyed: for texts only, and never destroyed
    void* object[kKinds];
    Destroy destroy[kKinds];
};

// This thread's objects once they are destroyed, as the thread ends.
inline Objects* gone() noexcept { return reinterpret_cast<Objects*>(std::uintptr_t{1}); }

// The running fiber, read where GetCurrentFiber reads it (a compiler's bounds check takes that
// read for a null dereference), or null on a thread that is no fiber.
inline void* runningFiber() noexcept {
    if (!IsThreadAFiber())
        return nullptr;
    void* fiber = nullptr;
#if defined(__i386__)
    __asm__("movl %%fs:0x10, %0" : "=r"(fiber));
#elif defined(__x86_64__)
    __asm__("movq %%gs:0x20, %0" : "=r"(fiber));
#else
    fiber = GetCurrentFiber();
#endif
    return fiber;
}

using ShutdownQuery = BOOLEAN(NTAPI*)();

struct Slots {
    DWORD tls = TLS_OUT_OF_INDEXES;  // this thread's Objects, or gone()
    DWORD fls = FLS_OUT_OF_INDEXES;  // the same, for the callback
    ShutdownQuery shuttingDown = nullptr;
};
const Slots& slots() noexcept;

inline void WINAPI destroyAll(void* value) noexcept {
    auto* objects = static_cast<Objects*>(value);
    // A fiber deleted by another thread: its owner may still use the objects, which are left.
    if (objects == nullptr || objects == gone() || objects->owner != GetCurrentThreadId())
        return;
    // The last thread of an ending process, called after the static objects are destroyed and
    // the other threads stopped, perhaps holding a lock: the memory goes with the process.
    const ShutdownQuery shuttingDown = slots().shuttingDown;
    if (shuttingDown != nullptr && shuttingDown())
        return;
    // Another fiber of the thread is deleted while the thread goes on: the running fiber takes
    // the objects over, texts handed out included.
    void* const running = runningFiber();
    if (running != nullptr && running != objects->fiber && FlsSetValue(slots().fls, objects)) {
        objects->fiber = running;
        return;
    }
    for (unsigned kind = 0; kind < kKinds; ++kind) {
        void* object = objects->object[kind];
        const Destroy destroy = objects->destroy[kind];
        objects->object[kind] = nullptr;
        objects->destroy[kind] = &destroyedAlready;  // asked for while the others go: null
        if (object != nullptr)
            destroy(object);
    }
    TlsSetValue(slots().tls, gone());
    delete objects;
}

inline Slots makeSlots() noexcept {
    Slots made;
    made.tls = TlsAlloc();
    if (made.tls == TLS_OUT_OF_INDEXES)
        return made;
    made.fls = FlsAlloc(&destroyAll);
    if (made.fls == FLS_OUT_OF_INDEXES) {
        TlsFree(made.tls);
        made.tls = TLS_OUT_OF_INDEXES;
        return made;
    }
    if (HMODULE system = GetModuleHandleW(L"ntdll.dll")) {
        // Through the one function type that any other converts to without a warning.
        const auto query = reinterpret_cast<void (*)()>(
            GetProcAddress(system, "RtlDllShutdownInProgress"));
        made.shuttingDown = reinterpret_cast<ShutdownQuery>(query);
    }
    // The callback runs at the end of every thread that made objects, so the module holding it
    // stays loaded for good.
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&destroyAll), &self);
    return made;
}

inline const Slots& slots() noexcept {
    static const Slots made = makeSlots();
    return made;
}

// This thread's objects, made on the first call; null when the system gives no slot or memory.
// Once the thread's objects are destroyed (or could not be registered for that), only a call
// for a text gets objects, late ones. The host's last error is left as it was.
inline Objects* current(bool forText) noexcept {
    const Slots& s = slots();
    if (s.tls == TLS_OUT_OF_INDEXES)
        return nullptr;
    const DWORD error = GetLastError();
    auto* objects = static_cast<Objects*>(TlsGetValue(s.tls));
    if (objects == nullptr) {
        objects = new (std::nothrow) Objects{GetCurrentThreadId(), runningFiber(), false, {}, {}};
        if (objects != nullptr && !FlsSetValue(s.fls, objects)) {
            delete objects;
            objects = nullptr;
        }
        // Refused once, refused for the rest of the thread: no retry at every call.
        TlsSetValue(s.tls, objects != nullptr ? objects : gone());
    }
    if (objects == gone() && forText) {
        // A text must be kept until the thread's next call: it stays to the end of the process.
        objects = new (std::nothrow) Objects{GetCurrentThreadId(), nullptr, true, {}, {}};
        if (objects != nullptr)
            TlsSetValue(s.tls, objects);
    }
    SetLastError(error);
    return objects != gone() ? objects : nullptr;
}

template <class T>
void destroyObject(void* object) noexcept {
    delete static_cast<T*>(object);
}

template <class T>
T* objectOf(Objects* objects, Kind kind) noexcept {
    if (objects == nullptr)
        return nullptr;
    if (objects->object[kind] == nullptr) {
        if (objects->destroy[kind] == &destroyedAlready)
            return nullptr;
        T* made = new (std::nothrow) T();
        if (made == nullptr)
            return nullptr;
        objects->object[kind] = made;
        objects->destroy[kind] = &destroyObject<T>;
    }
    return static_cast<T*>(objects->object[kind]);
}

}  // namespace detail

// This thread's object of the given kind, made on the first call; null when there is no memory
// for it or once the thread's objects are destroyed or being destroyed.
template <class T>
T* threadObject(Kind kind) noexcept {
    detail::Objects* objects = detail::current(false);
    return objects != nullptr && !objects->late ? detail::objectOf<T>(objects, kind) : nullptr;
}

// The text an export keeps for this thread as its latest result; null only when there is no
// memory for it. Asked for after the thread's objects are destroyed, it is made again and kept.
inline std::string* threadText(Kind kind) noexcept {
    return detail::objectOf<std::string>(detail::current(true), kind);
}

}  // namespace Tessel::XML::threads

#endif

namespace Tessel::XML::threads {

#if !defined(_WIN32)
namespace detail {

template <class T>
struct Kept {
    // Set as this thread's object goes, before it is destroyed: what its destruction, or a
    // thread-local destroyed after it, asks for then finds none.
    static inline thread_local bool gone = false;
    struct Holder {
        T object;
        ~Holder() { gone = true; }
    };
};

}  // namespace detail
#endif

// This thread's object of kind K, made on the first call; null when there is no memory for it
// (Windows) or once it is destroyed or being destroyed as the thread ends.
template <class T, Kind K>
T* kept() noexcept {
#if defined(_WIN32)
    return threadObject<T>(K);
#else
    if (detail::Kept<T>::gone)
        return nullptr;
    thread_local typename detail::Kept<T>::Holder holder;
    return &holder.object;
#endif
}

}  // namespace Tessel::XML::threads
