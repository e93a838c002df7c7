// dom/NodeArena.cpp
#include "dom/NodeArena.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#include "dom/ThreadObjects.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Tessel::XML {

namespace {

// The block link ahead of the first slot, in whole grains so that slots stay aligned.
constexpr std::size_t kBlockHeader = 24;
// Heap blocks of at least a page start on a page, as node pages must; the smaller ones only
// ever hold node data.
constexpr std::size_t kPageSize = 4096;

#if defined(__linux__)
// Under the address checker the small blocks stay on the heap, where it sees what is lost.
#if defined(__SANITIZE_ADDRESS__)
#define TESSEL_SMALL_BLOCKS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSEL_SMALL_BLOCKS_ON_HEAP 1
#endif
#endif
#if defined(TESSEL_SMALL_BLOCKS_ON_HEAP)
constexpr bool kSmallBlocksInAreas = false;
#else
constexpr bool kSmallBlocksInAreas = true;
#endif
#endif

void* newHeapBlock(std::size_t size) {
    return size >= kPageSize ? ::operator new (size, std::align_val_t{kPageSize})
                             : ::operator new(size);
}

void deleteHeapBlock(void* block, std::size_t size) noexcept {
    if (size >= kPageSize)
        ::operator delete (block, std::align_val_t{kPageSize});
    else
        ::operator delete(block);
}

#if defined(__linux__)
// Mapped blocks that no thread's cache holds: those of threads that have ended and those a full
// cache could not keep. A thread whose cache is empty takes them before it maps fresh ones,
// which the kernel would have to clear page by page; the lock is taken once per block.
class SharedBlockPool {
public:
    static constexpr std::size_t kKept = 64;
    void* take() noexcept {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count != 0 ? m_blocks[--m_count] : nullptr;
    }
    bool keep(void* block) noexcept {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_count == kKept)
            return false;
        m_blocks[m_count++] = block;
        return true;
    }

private:
    std::mutex m_mutex;
    void* m_blocks[kKept] = {};
    std::size_t m_count = 0;
};

// Made once, without an allocation, and never destroyed, so that threads ending at any time
// may use it.
SharedBlockPool& sharedBlocks() noexcept {
    alignas(SharedBlockPool) static unsigned char storage[sizeof(SharedBlockPool)];
    static SharedBlockPool* const pool = new (storage) SharedBlockPool;
    return *pool;
}

// Mapped blocks of destroyed arenas, kept for the next big tree of this thread: a kept block
// is used again without a page fault. The kernel may take their pages back meanwhile.
class BlockCache {
public:
    static constexpr std::size_t kKept = 64;
    explicit BlockCache(std::size_t blockSize) noexcept : m_blockSize(blockSize) {}
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;
    ~BlockCache() {
        // Left to the threads that go on; unmapping would also stall their page faults.
        while (m_count != 0) {
            void* block = m_blocks[--m_count];
            if (!sharedBlocks().keep(block))
                munmap(block, m_blockSize);
        }
        t_gone = true;
    }
    void* take() noexcept { return m_count != 0 ? m_blocks[--m_count] : sharedBlocks().take(); }
    std::size_t room() const noexcept { return kKept - m_count; }
    // The kernel has already been told that it may take the pages of block back, or they
    // were never written.
    bool keep(void* block) noexcept {
        if (m_count == kKept)
            return sharedBlocks().keep(block);
        m_blocks[m_count++] = block;
        return true;
    }
    // Set once this thread's cache is destroyed: arenas that die later go to the shared pool.
    static thread_local bool t_gone;

private:
    std::size_t m_blockSize;
    void* m_blocks[kKept] = {};
    std::size_t m_count = 0;
};

thread_local bool BlockCache::t_gone = false;

BlockCache* blockCache(std::size_t blockSize) noexcept {
    if (BlockCache::t_gone)
        return nullptr;
    thread_local BlockCache cache(blockSize);
    return &cache;
}

void* takeMappedBlock(std::size_t blockSize) noexcept {
    BlockCache* cache = blockCache(blockSize);
    return cache != nullptr ? cache->take() : sharedBlocks().take();
}

// False when the block is to be unmapped.
bool keepMappedBlock(void* block, std::size_t blockSize) noexcept {
#if defined(MADV_FREE)
    madvise(block, blockSize, MADV_FREE);
#endif
    BlockCache* cache = blockCache(blockSize);
    return cache != nullptr ? cache->keep(block) : sharedBlocks().keep(block);
}
#endif

// Heap blocks of the bigger sizes, four of each at most: a big tree has two blocks of each
// size for its nodes and two for its text.
class HeapBlockSet {
public:
    static constexpr std::size_t kSmallestKept = 64 * 1024;
    static constexpr std::size_t kSizes = 6;  // 64 KiB up to 2 MiB
    static constexpr std::size_t kPerSize = 4;
    void* take(std::size_t size) noexcept {
        Kept* kept = keptFor(size);
        return kept != nullptr && kept->count != 0 ? kept->blocks[--kept->count] : nullptr;
    }
    bool keep(void* block, std::size_t size) noexcept {
        Kept* kept = keptFor(size);
        if (kept == nullptr || kept->count == kPerSize)
            return false;
        kept->blocks[kept->count++] = block;
        return true;
    }
    // Empties the set into keep(block, size), or frees what keep refuses.
    template <class Keep>
    void drain(Keep keep) noexcept {
        for (std::size_t index = 0; index < kSizes; ++index) {
            Kept& kept = m_kept[index];
            while (kept.count != 0) {
                void* block = kept.blocks[--kept.count];
                if (!keep(block, kSmallestKept << index))
                    deleteHeapBlock(block, kSmallestKept << index);
            }
        }
    }

private:
    struct Kept {
        void* blocks[kPerSize] = {};
        std::size_t count = 0;
    };
    Kept* keptFor(std::size_t size) noexcept {
        std::size_t index = 0;
        for (std::size_t kept = kSmallestKept; kept < size; kept *= 2)
            ++index;
        return index < kSizes && (kSmallestKept << index) == size ? &m_kept[index] : nullptr;
    }
    Kept m_kept[kSizes] = {};
};

// The heap blocks of threads that have ended and those a full cache could not keep, as
// SharedBlockPool for mapped ones; made once and never destroyed as well.
class SharedHeapBlocks {
public:
    void* take(std::size_t size) noexcept {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_set.take(size);
    }
    bool keep(void* block, std::size_t size) noexcept {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_set.keep(block, size);
    }

private:
    std::mutex m_mutex;
    HeapBlockSet m_set;
};

SharedHeapBlocks& sharedHeapBlocks() noexcept {
    alignas(SharedHeapBlocks) static unsigned char storage[sizeof(SharedHeapBlocks)];
    static SharedHeapBlocks* const blocks = new (storage) SharedHeapBlocks;
    return *blocks;
}

// Heap blocks of the bigger sizes, kept for the next tree of this thread: the allocator gives
// memory of such sizes back to the system when it is freed, and the next tree would fault every
// page of it in again.
class HeapBlockCache {
public:
    HeapBlockCache() = default;
    HeapBlockCache(const HeapBlockCache&) = delete;
    HeapBlockCache& operator=(const HeapBlockCache&) = delete;
    ~HeapBlockCache() {
        m_own.drain(
            [](void* block, std::size_t size) { return sharedHeapBlocks().keep(block, size); });
    }
    void* take(std::size_t size) noexcept {
        void* block = m_own.take(size);
        return block != nullptr ? block : sharedHeapBlocks().take(size);
    }
    bool keep(void* block, std::size_t size) noexcept {
        return m_own.keep(block, size) || sharedHeapBlocks().keep(block, size);
    }

private:
    HeapBlockSet m_own;
};

// Null once this thread's cache is destroyed: arenas that die later go to the shared blocks.
HeapBlockCache* heapBlockCache() noexcept {
    return threads::kept<HeapBlockCache, threads::kHeapBlockCache>();
}

void* takeHeapBlock(std::size_t size) noexcept {
    HeapBlockCache* cache = heapBlockCache();
    return cache != nullptr ? cache->take(size) : sharedHeapBlocks().take(size);
}

// False when the block is to be freed.
bool keepHeapBlock(void* block, std::size_t size) noexcept {
    HeapBlockCache* cache = heapBlockCache();
    return cache != nullptr ? cache->keep(block, size) : sharedHeapBlocks().keep(block, size);
}

#if defined(__linux__)
// length bytes mapped at a multiple of alignment; null when the system refuses. The first try
// is a mapping of the length alone, which systems that align large mappings for large pages
// place aligned already: one call, where cutting an aligned part out of a larger mapping takes
// three.
char* mapAligned(std::size_t length, std::size_t alignment) noexcept {
    const int protection = PROT_READ | PROT_WRITE;
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS;
    void* area = mmap(nullptr, length, protection, flags, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    if (reinterpret_cast<std::uintptr_t>(area) % alignment == 0)
        return static_cast<char*>(area);
    munmap(area, length);
    // alignment more, then the unaligned ends cut off, leaves one aligned area.
    area = mmap(nullptr, length + alignment, protection, flags, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    char* begin = static_cast<char*>(area);
    const auto address = reinterpret_cast<std::uintptr_t>(begin);
    char* aligned = begin + ((alignment - address % alignment) % alignment);
    if (aligned != begin)
        munmap(begin, static_cast<std::size_t>(aligned - begin));
    char* end = begin + length + alignment;
    if (aligned + length != end)
        munmap(aligned + length, static_cast<std::size_t>(end - (aligned + length)));
    return aligned;
}

// A fresh mapped block of size bytes, aligned to its size. Each mapping call and each change
// of a mapping's advice waits for the page faults of all threads and holds them up, so a thread
// out of blocks maps a few at once and keeps the others in its cache: their pages cost nothing
// until they are first written.
constexpr std::size_t kFreshAtOnce = 8;
char* mapFreshBlocks(std::size_t size) noexcept {
    BlockCache* cache = blockCache(size);
    std::size_t count = cache != nullptr ? std::min(kFreshAtOnce, cache->room() + 1) : 1;
    char* area = mapAligned(count * size, size);
    if (area == nullptr && count > 1) {
        count = 1;
        area = mapAligned(size, size);
    }
    if (area == nullptr)
        return nullptr;
#if defined(MADV_HUGEPAGE)
    madvise(area, count * size, MADV_HUGEPAGE);  // a hint; refused, it costs nothing
#endif
    // The lowest first: the cache hands out the block kept last.
    for (std::size_t i = count; i > 1; --i)
        cache->keep(area + (i - 1) * size);
    return area;
}

// The small blocks are runs of pages cut from areas mapped kArea bytes at once and shared by
// all threads: a page-aligned heap block leaves up to a page unused in front of it, which is
// as much as a small document's nodes, and a fresh area costs nothing for the pages not yet
// written. A run lies at a multiple of its own length in its area, so room for it is found in
// the area's bitmap a word at a time; the area's first page holds that bitmap, and the area is
// aligned to its size, so a run finds it by masking its address. Any thread may give a run
// back; empty areas are kept for the next documents, up to kKeptEmpty, and unmapped beyond.
class PageAreas {
public:
    static constexpr std::size_t kArea = std::size_t{1} << 20;
    static constexpr std::size_t kLargestRun = 64;  // pages; runs are powers of two

    // pages consecutive pages, or null when the system refuses a new area.
    char* take(std::size_t pages) noexcept {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Area* area = m_areas; area != nullptr; area = area->next) {
            if (char* run = area->take(pages)) {
                if (area->usedPages == pages + 1)
                    --m_empty;  // it was empty
                return run;
            }
        }
        char* base = mapAligned(kArea, kArea);
        if (base == nullptr)
            return nullptr;
#if defined(MADV_NOHUGEPAGE)
        madvise(base, kArea, MADV_NOHUGEPAGE);  // a large page would fill all of it at once
#endif
        auto* area = new (base) Area;
        area->next = m_areas;
        area->previous = nullptr;
        if (m_areas != nullptr)
            m_areas->previous = area;
        m_areas = area;
        return area->take(pages);
    }
    void give(char* run, std::size_t pages) noexcept {
        auto* area = reinterpret_cast<Area*>(reinterpret_cast<std::uintptr_t>(run) &
                                             ~std::uintptr_t{kArea - 1});
        std::lock_guard<std::mutex> lock(m_mutex);
        area->give(run, pages);
        unlink(area);
        if (area->usedPages == 1) {
            if (m_empty == kKeptEmpty) {
                area->~Area();
                munmap(area, kArea);
                return;
            }
            ++m_empty;
        }
        // First in the list, as it has room now: a full area is rarely looked at again.
        area->next = m_areas;
        area->previous = nullptr;
        if (m_areas != nullptr)
            m_areas->previous = area;
        m_areas = area;
    }

private:
    static constexpr std::size_t kKeptEmpty = 8;
    static constexpr std::size_t kPages = kArea / kPageSize;
    static constexpr std::size_t kWords = kPages / 64;
    struct Area {
        std::uint64_t used[kWords] = {1};  // a bit per page; the first page is this header
        std::size_t usedPages = 1;
        Area* next = nullptr;
        Area* previous = nullptr;

        char* take(std::size_t pages) noexcept {
            for (std::size_t word = 0; word < kWords; ++word) {
                // A bit at each page that begins pages free ones, kept where a run may start.
                std::uint64_t free = ~used[word];
                for (std::size_t width = 1; width < pages; width *= 2)
                    free &= free >> width;
                free &= pages == 64 ? 1 : ~std::uint64_t{0} / mask(pages);
                if (free == 0)
                    continue;
                const auto bit = static_cast<std::size_t>(__builtin_ctzll(free));
                used[word] |= mask(pages) << bit;
                usedPages += pages;
                return reinterpret_cast<char*>(this) + (word * 64 + bit) * kPageSize;
            }
            return nullptr;
        }
        void give(char* run, std::size_t pages) noexcept {
            const auto page = static_cast<std::size_t>(run - reinterpret_cast<char*>(this)) /
                              kPageSize;
            used[page / 64] &= ~(mask(pages) << (page % 64));
            usedPages -= pages;
        }
        static std::uint64_t mask(std::size_t pages) noexcept {
            return pages == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << pages) - 1;
        }
    };
    static_assert(sizeof(Area) <= kPageSize);

    void unlink(Area* area) noexcept {
        if (area->previous != nullptr)
            area->previous->next = area->next;
        else
            m_areas = area->next;
        if (area->next != nullptr)
            area->next->previous = area->previous;
    }

    std::mutex m_mutex;
    Area* m_areas = nullptr;
    std::size_t m_empty = 0;  // areas of no run, kept
};

// Made once, without an allocation, and never destroyed, as the shared block pools.
PageAreas& pageAreas() noexcept {
    alignas(PageAreas) static unsigned char storage[sizeof(PageAreas)];
    static PageAreas* const areas = new (storage) PageAreas;
    return *areas;
}

// Runs given back on this thread, kept for its next small trees: threads loading small
// documents side by side then meet at the areas' lock only now and then. At most 64 pages.
class RunCache {
public:
    static constexpr std::size_t kSizes = 4;  // runs of 1, 2, 4 and 8 pages
    RunCache() = default;
    RunCache(const RunCache&) = delete;
    RunCache& operator=(const RunCache&) = delete;
    ~RunCache() {
        for (std::size_t index = 0; index < kSizes; ++index) {
            while (m_count[index] != 0)
                pageAreas().give(m_runs[index][--m_count[index]], std::size_t{1} << index);
        }
    }
    char* take(std::size_t pages) noexcept {
        const std::size_t index = indexOf(pages);
        return index < kSizes && m_count[index] != 0 ? m_runs[index][--m_count[index]] : nullptr;
    }
    bool keep(char* run, std::size_t pages) noexcept {
        const std::size_t index = indexOf(pages);
        if (index >= kSizes || m_count[index] == kKept >> index)
            return false;
        m_runs[index][m_count[index]++] = run;
        return true;
    }

private:
    static constexpr std::size_t kKept = 16;  // runs of one page; half as many of each next size
    static std::size_t indexOf(std::size_t pages) noexcept {
        std::size_t index = 0;
        while ((std::size_t{1} << index) < pages)
            ++index;
        return (std::size_t{1} << index) == pages ? index : kSizes;
    }
    char* m_runs[kSizes][kKept] = {};
    std::size_t m_count[kSizes] = {};
};

RunCache* runCache() noexcept { return threads::kept<RunCache, threads::kRunCache>(); }

char* takeRun(std::size_t pages) noexcept {
    RunCache* cache = runCache();
    if (cache != nullptr) {
        if (char* run = cache->take(pages))
            return run;
    }
    return pageAreas().take(pages);
}

void giveRun(char* run, std::size_t pages) noexcept {
    RunCache* cache = runCache();
    if (cache == nullptr || !cache->keep(run, pages))
        pageAreas().give(run, pages);
}
#endif
// Nodes outside every arena (a document, a node made without one, a big one) share pages that
// the thread making them fills in turn, each page headed by no arena and by how many of its
// nodes are alive, counted atomically as any thread may release them. A node too big to
// share goes alone on its own page.
struct HeapPage {
    NodeArena* noArena;  // null, where an arena page has its arena
    std::atomic<std::size_t> live;
};
constexpr std::size_t kHeapPageHeader = 16;
static_assert(sizeof(HeapPage) <= kHeapPageHeader);

HeapPage* newHeapPage(std::size_t size) {
    auto* page = static_cast<HeapPage*>(::operator new (size, std::align_val_t{kPageSize}));
    page->noArena = nullptr;
    new (&page->live) std::atomic<std::size_t>(1);
    return page;
}

void dropHeapNode(HeapPage* page) noexcept {
    if (page->live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        page->live.~atomic();
        ::operator delete (page, std::align_val_t{kPageSize});
    }
}

// The page this thread fills; it holds one count of its own until the next one replaces it.
class HeapPageCursor {
public:
    HeapPageCursor() = default;
    HeapPageCursor(const HeapPageCursor&) = delete;
    HeapPageCursor& operator=(const HeapPageCursor&) = delete;
    ~HeapPageCursor() {
        if (m_page != nullptr)
            dropHeapNode(m_page);
    }
    void* take(std::size_t total) {
        if (m_page == nullptr || kPageSize - m_used < total) {
            HeapPage* page = newHeapPage(kPageSize);
            if (m_page != nullptr)
                dropHeapNode(m_page);
            m_page = page;
            m_used = kHeapPageHeader;
        }
        m_page->live.fetch_add(1, std::memory_order_relaxed);
        void* node = reinterpret_cast<char*>(m_page) + m_used;
        m_used += total;
        return node;
    }

private:
    HeapPage* m_page = nullptr;
    std::size_t m_used = 0;
};

}  // namespace

void* NodeArena::allocateOnHeap(std::size_t total) {
    if (total <= kPage / 4) {
        if (auto* cursor = threads::kept<HeapPageCursor, threads::kHeapPageCursor>())
            return cursor->take(total);
    }
    HeapPage* page = newHeapPage(kHeapPageHeader + total);
    return reinterpret_cast<char*>(page) + kHeapPageHeader;
}

void NodeArena::deallocateOnHeap(void* p) noexcept {
    dropHeapNode(reinterpret_cast<HeapPage*>(const_cast<PageHeader*>(pageOf(p))));
}

void NodeArena::abandon(void* p) noexcept {
    if (p == nullptr)
        return;
    if (NodeArena* arena = pageOf(p)->arena)
        arena->dropOne();
    else
        deallocateOnHeap(p);
}

NodeArena::Block* NodeArena::newBlock(std::size_t size, Source& source) {
    source = Source::heap;
#if defined(__linux__)
    if (size == kMappedBlock) {
        if (void* kept = takeMappedBlock(kMappedBlock)) {
            source = Source::mapped;
            return static_cast<Block*>(kept);
        }
        if (char* fresh = mapFreshBlocks(size)) {
            source = Source::mapped;
            return reinterpret_cast<Block*>(fresh);
        }
    }
    if (kSmallBlocksInAreas && size >= kPage && size / kPage <= PageAreas::kLargestRun &&
        size < HeapBlockSet::kSmallestKept) {
        if (char* run = takeRun(size / kPage)) {
            source = Source::pages;
            return reinterpret_cast<Block*>(run);
        }
    }
#endif
    if (size >= HeapBlockSet::kSmallestKept) {
        if (void* kept = takeHeapBlock(size))
            return static_cast<Block*>(kept);
    }
    return static_cast<Block*>(newHeapBlock(size));
}

std::size_t NodeArena::grown(std::size_t size, bool& growNow) noexcept {
    // Each size twice before the next: a small tree's last block is then at most a third of
    // its memory, where doubling at every block would leave up to half unused.
    if (size >= kLargestBlock)
        return kMappedBlock;
    const bool grow = growNow;
    growNow = !growNow;
    return grow ? 2 * size : size;
}

void NodeArena::deleteBlock(Block* block) noexcept {
#if defined(__linux__)
    if (block->source == Source::mapped) {
        if (!keepMappedBlock(block, kMappedBlock))
            munmap(block, kMappedBlock);
        return;
    }
    if (block->source == Source::pages) {
        giveRun(reinterpret_cast<char*>(block), block->size / kPage);
        return;
    }
#endif
    if (block->size >= HeapBlockSet::kSmallestKept && keepHeapBlock(block, block->size))
        return;
    deleteHeapBlock(block, block->size);
}

NodeArena* NodeArena::create() {
    static_assert(kBlockHeader + sizeof(NodeArena) + kLargest <= kFirstBlock);
    Source source = Source::heap;
    Block* block = newBlock(kFirstBlock, source);
    auto* arena = new (reinterpret_cast<char*>(block) + kBlockHeader) NodeArena;
    block->page.arena = arena;
    block->previous = nullptr;
    block->source = source;
    block->size = static_cast<std::uint32_t>(kFirstBlock);
    arena->m_blocks = block;
    arena->m_end = reinterpret_cast<char*>(block) + kFirstBlock;
    arena->m_pageEnd = reinterpret_cast<char*>(block) + kPage;
    arena->m_next = reinterpret_cast<char*>(arena) + rounded(sizeof(NodeArena));
    arena->m_nextBlockSize = grown(kFirstBlock, arena->m_growNodeBlocks);
    return arena;
}

char* NodeArena::addBlock(char*& end, std::size_t size) {
    Source source = Source::heap;
    static_assert(sizeof(Block) <= kBlockHeader && kBlockHeader % kGrain == 0);
    static_assert(kPageSize == kPage && kMappedBlock % kPage == 0);
    Block* block = newBlock(size, source);
    block->page.arena = this;
    block->previous = m_blocks;
    block->source = source;
    block->size = static_cast<std::uint32_t>(size);
    m_blocks = block;
    end = reinterpret_cast<char*>(block) + size;
    return reinterpret_cast<char*>(block) + kBlockHeader;
}

void* NodeArena::carve(std::size_t total) {
    // The rest of the page is left unused: less than a node's worth per page.
    char* start;
    if (m_pageEnd != m_end) {
        auto* page = reinterpret_cast<PageHeader*>(m_pageEnd);
        page->arena = this;
        start = reinterpret_cast<char*>(page + 1);
        m_pageEnd += kPage;
    } else {
        start = addBlock(m_end, m_nextBlockSize);
        m_nextBlockSize = grown(m_nextBlockSize, m_growNodeBlocks);
        m_pageEnd = start - kBlockHeader + kPage;
    }
    m_next = start + total;
    return start;
}

char* NodeArena::allocateBytes(std::size_t size) {
    // Bytes have blocks of their own: the nodes stay close together, which keeps walks over
    // them, the release of the tree above all, from stepping over the text.
    const std::size_t total = (size + kGrain - 1) & ~(kGrain - 1);
    if (static_cast<std::size_t>(m_bytesEnd - m_bytesNext) < total &&
        kBytesInNodePages - m_bytesInNodePages >= total) {
        // The first of them go among the nodes: a small tree then takes no block for them.
        m_bytesInNodePages += total;
        if (static_cast<std::size_t>(m_pageEnd - m_next) >= total) {
            char* bytes = m_next;
            m_next += total;
            return bytes;
        }
        return static_cast<char*>(carve(total));
    }
    if (static_cast<std::size_t>(m_bytesEnd - m_bytesNext) < total) {
        // Only what fits a fresh block well; the rest of the current block is given up. The
        // first blocks are small, as a small tree has little text.
        std::size_t size = m_nextBytesBlockSize;
        while (total > size / 4 && size < kLargestBlock)
            size *= 2;
        if (total > size / 4)
            return nullptr;
        m_bytesNext = addBlock(m_bytesEnd, size);
        m_nextBytesBlockSize = grown(size, m_growBytesBlocks);
    }
    char* bytes = m_bytesNext;
    m_bytesNext += total;
    return bytes;
}

void NodeArena::detach() noexcept {
    m_detached = true;
    if (m_live == 0)
        destroy();
}

NodeArena::~NodeArena() {
    // All but the first block, which holds the arena.
    while (m_blocks->previous != nullptr) {
        Block* block = m_blocks;
        m_blocks = block->previous;
        deleteBlock(block);
    }
}

void NodeArena::destroy() noexcept {
    Block* own = m_blocks;
    while (own->previous != nullptr)
        own = own->previous;
    this->~NodeArena();
    deleteBlock(own);
}

}  // namespace Tessel::XML
