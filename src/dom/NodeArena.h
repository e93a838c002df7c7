// dom/NodeArena.h
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tessel::XML {

// The memory of one document's nodes and of the text loaded into them. Nodes are carved from
// large blocks and recycled through lists sorted by size, so building a tree costs no allocator
// call per node and destroying it no free per node; the blocks go back together once the
// document and its last node are gone.
// A node may outlive its document's destruction (it is destroyed after the document in the
// same release, or it was imported into another document): the arena waits for it.
class NodeArena {
public:
    // A new arena, which lives at the start of its first block. Throws std::bad_alloc.
    static NodeArena* create();
    // size bytes, at most kLargestSlot, in a new arena, for the document that owns it: a small
    // tree then has all of its memory in its own pages. Throws std::bad_alloc.
    static void* allocateOwner(std::size_t size) { return allocate(size, create()); }
    // Gives back what allocateOwner returned, detaching the arena if its document has not
    // (as when the document's constructor failed).
    static void deallocateOwner(void* p, std::size_t size) noexcept {
        pageOf(p)->arena->m_detached = true;
        deallocate(p, size);
    }
    // The arena of p, from allocateOwner.
    static NodeArena* ownerArenaOf(const void* p) noexcept { return pageOf(p)->arena; }
    static constexpr std::size_t kLargestSlot = 512;  // bigger ones go to the heap
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // Memory for a node of size bytes from arena (null arena: the general heap). Throws
    // std::bad_alloc.
    static void* allocate(std::size_t size, NodeArena* arena) {
        const std::size_t total = rounded(size);
        if (arena == nullptr || total > kLargest)
            return allocateOnHeap(total);
        void* slot;
        FreeSlot*& list = arena->m_free[total / kGrain];
        if (list != nullptr) {
            slot = list;
            list = list->next;
        } else if (static_cast<std::size_t>(arena->m_pageEnd - arena->m_next) >= total) {
            slot = arena->m_next;
            arena->m_next += total;
        } else {
            slot = arena->carve(total);
        }
        ++arena->m_live;
        return slot;
    }
    // Gives back what allocate returned for size bytes.
    static void deallocate(void* p, std::size_t size) noexcept {
        if (p == nullptr)
            return;
        NodeArena* arena = pageOf(p)->arena;
        // A big one is never in an arena; the size says so where it is known when compiling.
        const std::size_t total = rounded(size);
        if (arena == nullptr || total > kLargest) {
            deallocateOnHeap(p);
            return;
        }
        auto* slot = static_cast<FreeSlot*>(p);
        FreeSlot*& list = arena->m_free[total / kGrain];
        slot->next = list;
        list = slot;
        arena->dropOne();
    }
    // Gives back memory without putting it on a free list, as when its size is not known (a
    // constructor failed) or its document is gone; the arena keeps it until it goes as a whole.
    static void abandon(void* p) noexcept;

    // size bytes that live as long as the arena, for data of a node that lives in it; null
    // when they do not fit a block. Throws std::bad_alloc.
    char* allocateBytes(std::size_t size);

    // The arena of p, from allocate, when its document is gone; null otherwise.
    static NodeArena* detachedArenaOf(const void* p) noexcept {
        NodeArena* arena = pageOf(p)->arena;
        return arena != nullptr && arena->m_detached ? arena : nullptr;
    }
    // abandon for count slots of this detached arena at once: a tree's release drops runs of
    // siblings without touching the arena for each.
    void abandonMany(std::size_t count) noexcept {
        m_live -= count;
        if (m_live == 0)
            destroy();
    }

    // A hint that the memory bytes past p will be read soon; nothing needs to be there.
    static void prefetchAhead(const void* p, std::size_t bytes) noexcept {
#if defined(__GNUC__)
        __builtin_prefetch(
            reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + bytes));
#else
        (void)p;
        (void)bytes;
#endif
    }

    // The document is gone; the arena frees itself when nothing of it is in use any more.
    void detach() noexcept;

private:
    // Node memory comes in pages aligned to their size, each headed by the arena it belongs to
    // (null on the pages of nodes on the heap), and no node crosses into the next page: giving
    // a node back finds its arena from its address alone, and no node carries a word for it.
    struct alignas(8) PageHeader {
        NodeArena* arena;
    };
    enum class Source : std::uint8_t {
        heap,    // heap memory
        mapped,  // a page mapping of kMappedBlock bytes
        pages,   // a run of pages in a shared mapped area
    };
    struct Block {
        PageHeader page;  // of the block's first page
        Block* previous;
        Source source;
        std::uint32_t size;
    };
    struct FreeSlot {
        FreeSlot* next;
    };
    static constexpr std::size_t kPage = 4096;
    static const PageHeader* pageOf(const void* p) noexcept {
        return reinterpret_cast<const PageHeader*>(reinterpret_cast<std::uintptr_t>(p) &
                                                   ~std::uintptr_t{kPage - 1});
    }

    static constexpr std::size_t rounded(std::size_t size) noexcept {
        return (size + kGrain - 1) & ~(kGrain - 1);
    }
    static void* allocateOnHeap(std::size_t total);
    static void deallocateOnHeap(void* p) noexcept;
    void dropOne() noexcept {
        if (--m_live == 0 && m_detached)
            destroy();
    }

    NodeArena() = default;
    ~NodeArena();
    void destroy() noexcept;  // the arena and its blocks, its own block last
    void* carve(std::size_t total);
    char* addBlock(char*& end, std::size_t size);  // the first usable byte of a new block
    // The size of the block after one of size; growNow alternates.
    static std::size_t grown(std::size_t size, bool& growNow) noexcept;

    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kLargest = kLargestSlot;
    static constexpr std::size_t kFirstBlock = kPage;
    // Node data up to this much goes in the node pages, as a small tree has little of it.
    static constexpr std::size_t kBytesInNodePages = 2048;
    static constexpr std::size_t kFirstBytesBlock = 1024;
    static constexpr std::size_t kLargestBlock = std::size_t{1} << 20;
    // Past kLargestBlock the blocks are mappings of this size, aligned to it, which the
    // system may back with large pages: a big tree then takes a few hundred page faults
    // instead of one per 4 KiB.
    static constexpr std::size_t kMappedBlock = std::size_t{2} << 20;
    static Block* newBlock(std::size_t size, Source& source);
    static void deleteBlock(Block* block) noexcept;

    FreeSlot* m_free[kLargest / kGrain + 1] = {};
    char* m_next = nullptr;  // unused part of the newest block's current page
    char* m_pageEnd = nullptr;
    char* m_end = nullptr;
    char* m_bytesNext = nullptr;  // the same for node data
    char* m_bytesEnd = nullptr;
    Block* m_blocks = nullptr;
    std::size_t m_nextBlockSize = kFirstBlock;
    std::size_t m_nextBytesBlockSize = kFirstBytesBlock;
    std::size_t m_bytesInNodePages = 0;
    bool m_growNodeBlocks = false;
    bool m_growBytesBlocks = false;
    std::size_t m_live = 0;  // slots handed out and not given back
    bool m_detached = false;
};

}  // namespace Tessel::XML
