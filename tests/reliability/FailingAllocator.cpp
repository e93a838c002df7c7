/*
 * Replaces the program's operator new and delete so that one chosen allocation can fail and the
 * live blocks can be counted. The operators forward to allocate, allocateAligned or deallocate, so
 * the plain, array, aligned and nothrow forms share one countdown and one live count. A test arms
 * the countdown with failAllocation, runs its code, then calls stopFailing, which disarms it and
 * tells whether the failing allocation was reached.
 */
#include "FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace {

// Plain counters: the allocation-failure tests run the library on one thread.
long g_countdown = -1;  // allocations left before the failing one; -1: never fail
bool g_injected = false;
long g_live = 0;

// Whether this allocation is the one to fail.
bool failsNow() {
    if (g_countdown < 0)
        return false;
    // The countdown disarms itself, so one arming fails one allocation: from 2, two calls succeed
    // and leave 0, the third fails and leaves -1, and the fourth finds it negative.
    if (g_countdown-- > 0)
        return false;
    g_injected = true;
    return true;
}

void* allocate(std::size_t size, bool nothrow) {
    if (failsNow()) {
        if (nothrow)
            return nullptr;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhaustion here, so an empty request takes
    // one byte.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        if (nothrow)
            return nullptr;
        throw std::bad_alloc();
    }
    ++g_live;
    return p;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment, bool nothrow) {
    if (failsNow()) {
        if (nothrow)
            return nullptr;
        throw std::bad_alloc();
    }
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 give 35 / 16 * 16 = 32. A
    // size of 0 stays 0 here, so the call below asks for one alignment unit instead.
    const std::size_t rounded = (size + align - 1) / align * align;
    void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded);
    if (p == nullptr) {
        if (nothrow)
            return nullptr;
        throw std::bad_alloc();
    }
    ++g_live;
    return p;
}

void deallocate(void* p) noexcept {
    if (p == nullptr)
        return;
    --g_live;
    // free takes blocks from both malloc and aligned_alloc, so the operators below can drop the
    // size and alignment they are given.
    std::free(p);
}

}  // namespace

namespace reliability {

void failAllocation(long index) {
    g_injected = false;
    g_countdown = index;
}

bool stopFailing() {
    g_countdown = -1;
    return g_injected;
}

long liveAllocations() { return g_live; }

}  // namespace reliability

void* operator new(std::size_t size) { return allocate(size, false); }
void* operator new[](std::size_t size) { return allocate(size, false); }
// The operator is noexcept, so a bad_alloc leaving it would end the program; the flag makes
// allocate return null instead.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, true);
}
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a, false); }
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocateAligned(size, a, false);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(size, a, true);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(size, a, true);
}

void operator delete(void* p) noexcept { deallocate(p); }
void operator delete[](void* p) noexcept { deallocate(p); }
void operator delete(void* p, std::size_t) noexcept { deallocate(p); }
void operator delete[](void* p, std::size_t) noexcept { deallocate(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { deallocate(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { deallocate(p); }
void operator delete(void* p, std::align_val_t) noexcept { deallocate(p); }
void operator delete[](void* p, std::align_val_t) noexcept { deallocate(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { deallocate(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { deallocate(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { deallocate(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { deallocate(p); }
