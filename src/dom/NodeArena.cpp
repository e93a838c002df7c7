// dom/NodeArena.cpp
#include "dom/NodeArena.h"

#include <atomic>
#include <cstdint>
#include <new>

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
// Mapped blocks of destroyed arenas, kept for the next big tree of this thread: a kept block
// is used again without a page fault. The kernel may take their pages back meanwhile.
class BlockCache {
public:
    static constexpr std::size_t kKept = 64;
    explicit BlockCache(std::size_t blockSize) noexcept : m_blockSize(blockSize) {}
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;
    ~BlockCache() {
        while (m_count != 0)
            munmap(m_blocks[--m_count], m_blockSize);
        t_gone = true;
    }
    void* take() noexcept { return m_count != 0 ? m_blocks[--m_count] : nullptr; }
    bool keep(void* block) noexcept {
        if (m_count == kKept)
            return false;
#if defined(MADV_FREE)
        madvise(block, m_blockSize, MADV_FREE);
#endif
        m_blocks[m_count++] = block;
        return true;
    }
    // Set once this thread's cache is destroyed: arenas that die later unmap their blocks.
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
#endif

// Heap blocks of the bigger sizes, one per size, kept for the next tree of this thread: the
// allocator gives memory of such sizes back to the system when it is freed, and the next tree
// would fault every page of it in again.
class HeapBlockCache {
public:
    static constexpr std::size_t kSmallestKept = 64 * 1024;
    static constexpr std::size_t kSlots = 6;  // 64 KiB up to 2 MiB
    HeapBlockCache() = default;
    HeapBlockCache(const HeapBlockCache&) = delete;
    HeapBlockCache& operator=(const HeapBlockCache&) = delete;
    ~HeapBlockCache() {
        for (std::size_t i = 0; i < kSlots; ++i) {
            if (m_blocks[i] != nullptr)
                deleteHeapBlock(m_blocks[i], kSmallestKept << i);
            m_blocks[i] = nullptr;
        }
        t_gone = true;
    }
    void* take(std::size_t size) noexcept {
        void** slot = slotFor(size);
        if (slot == nullptr)
            return nullptr;
        void* block = *slot;
        *slot = nullptr;
        return block;
    }
    bool keep(void* block, std::size_t size) noexcept {
        void** slot = slotFor(size);
        if (slot == nullptr || *slot != nullptr)
            return false;
        *slot = block;
        return true;
    }
    static thread_local bool t_gone;

private:
    void** slotFor(std::size_t size) noexcept {
        std::size_t index = 0;
        for (std::size_t kept = kSmallestKept; kept < size; kept *= 2)
            ++index;
        return index < kSlots && (kSmallestKept << index) == size ? &m_blocks[index] : nullptr;
    }
    void* m_blocks[kSlots] = {};
};

thread_local bool HeapBlockCache::t_gone = false;

HeapBlockCache* heapBlockCache() noexcept {
    if (HeapBlockCache::t_gone)
        return nullptr;
    thread_local HeapBlockCache cache;
    return &cache;
}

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
        t_gone = true;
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
    static thread_local bool t_gone;

private:
    HeapPage* m_page = nullptr;
    std::size_t m_used = 0;
};

thread_local bool HeapPageCursor::t_gone = false;

}  // namespace

void* NodeArena::allocateOnHeap(std::size_t total) {
    if (total <= kPage / 4 && !HeapPageCursor::t_gone) {
        thread_local HeapPageCursor cursor;
        return cursor.take(total);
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

NodeArena::Block* NodeArena::newBlock(std::size_t size, bool& mapped) {
    mapped = false;
#if defined(__linux__)
    if (size == kMappedBlock) {
        if (BlockCache* cache = blockCache(kMappedBlock)) {
            if (void* kept = cache->take()) {
                mapped = true;
                return static_cast<Block*>(kept);
            }
        }
        // Twice the size, then the unaligned ends cut off, leaves one aligned block.
        void* area =
            mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area != MAP_FAILED) {
            char* begin = static_cast<char*>(area);
            const auto address = reinterpret_cast<std::uintptr_t>(begin);
            char* aligned = begin + ((size - address % size) % size);
            if (aligned != begin)
                munmap(begin, static_cast<std::size_t>(aligned - begin));
            char* end = begin + 2 * size;
            if (aligned + size != end)
                munmap(aligned + size, static_cast<std::size_t>(end - (aligned + size)));
#if defined(MADV_HUGEPAGE)
            madvise(aligned, size, MADV_HUGEPAGE);  // a hint; refused, it costs nothing
#endif
            mapped = true;
            return reinterpret_cast<Block*>(aligned);
        }
    }
#endif
    if (size >= HeapBlockCache::kSmallestKept) {
        if (HeapBlockCache* cache = heapBlockCache()) {
            if (void* kept = cache->take(size))
                return static_cast<Block*>(kept);
        }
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

char* NodeArena::addBlock(char*& end, std::size_t size) {
    bool mapped = false;
    static_assert(sizeof(Block) <= kBlockHeader && kBlockHeader % kGrain == 0);
    static_assert(kPageSize == kPage && kMappedBlock % kPage == 0);
    Block* block = newBlock(size, mapped);
    block->page.arena = this;
    block->previous = m_blocks;
    block->mapped = mapped;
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
        delete this;
}

NodeArena::~NodeArena() {
    while (m_blocks != nullptr) {
        Block* block = m_blocks;
        m_blocks = block->previous;
#if defined(__linux__)
        if (block->mapped) {
            BlockCache* cache = blockCache(kMappedBlock);
            if (cache == nullptr || !cache->keep(block))
                munmap(block, kMappedBlock);
            continue;
        }
#endif
        if (block->size >= HeapBlockCache::kSmallestKept) {
            HeapBlockCache* cache = heapBlockCache();
            if (cache != nullptr && cache->keep(block, block->size))
                continue;
        }
        deleteHeapBlock(block, block->size);
    }
}

}  // namespace Tessel::XML
