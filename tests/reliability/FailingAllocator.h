// A global operator new that can be told to fail one allocation, and counts the live ones.
// It replaces the allocator of the whole program, the shared library's calls included.
#pragma once

namespace reliability {

// Makes the allocation `index` counted from now (0: the very next one) throw std::bad_alloc
// (or return null, for the nothrow forms); every other allocation succeeds.
void failAllocation(long index);
// Stops failing; says whether the failure was injected since the last failAllocation.
bool stopFailing();
// Allocations made through operator new and not yet deleted.
long liveAllocations();

}  // namespace reliability
