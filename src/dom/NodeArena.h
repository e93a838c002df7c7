// dom/NodeArena.h
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tessel::XML {

// The memory of one document's nodes. Nodes are carved from large blocks and recycled through
// lists sorted by size, so building a tree costs no allocator call per node and destroying it
// no free per node; the blocks go back together once the document and its last node are gone.
// A node may outlive its document's destruction (it is destroyed after the document in the
// same release, or it was imported into another document): the arena waits for it.
class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // Memory for a node of size bytes, headed by a link to the arena it came from (null
    // arena: the general heap). Throws std::bad_alloc.
    static void* allocate(std::size_t size, NodeArena* arena);
    // Gives back what allocate returned for size bytes.
    static void deallocate(void* p, std::size_t size) noexcept;
    // Gives back memory whose size is not known (a constructor failed); the arena keeps it
    // until it is freed as a whole.
    static void abandon(void* p) noexcept;

    // The document is gone; the arena frees itself when nothing of it is in use any more.
    void detach() noexcept;

private:
    struct Block {
        Block* previous;
        bool mapped;  // a page mapping of kMappedBlock bytes, not heap memory
    };
    struct FreeSlot {
        FreeSlot* next;
    };

    ~NodeArena();
    void* take(std::size_t rounded);
    void give(void* p, std::size_t rounded) noexcept;
    void dropOne() noexcept;
    void* carve(std::size_t rounded);

    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kLargest = 512;  // bigger ones go to the heap
    static constexpr std::size_t kFirstBlock = 4096;
    static constexpr std::size_t kLargestBlock = std::size_t{1} << 20;
    // Past kLargestBlock the blocks are mappings of this size, aligned to it, which the
    // system may back with large pages: a big tree then takes a few hundred page faults
    // instead of one per 4 KiB.
    static constexpr std::size_t kMappedBlock = std::size_t{2} << 20;
    static Block* newBlock(std::size_t size, bool& mapped);

    FreeSlot* m_free[kLargest / kGrain + 1] = {};
    char* m_next = nullptr;  // unused part of the newest block
    char* m_end = nullptr;
    Block* m_blocks = nullptr;
    std::size_t m_nextBlockSize = kFirstBlock;
    std::size_t m_live = 0;  // slots handed out and not given back
    bool m_detached = false;
};

}  // namespace Tessel::XML
