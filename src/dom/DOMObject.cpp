// dom/DOMObject.cpp
#include "dom/DOMObject.h"

#include <cstddef>

#include "dom/CXMLException.h"
#include "dom/DOMAutoReleasePool.h"

namespace Tessel::XML {

namespace {

// Objects whose count reached 0 while another object was being destroyed. Destroying a tree
// releases children, attributes and siblings from destructors; parking them here and deleting
// them in one loop keeps the stack flat however deep or long the tree is. Last in, first out;
// the first few need no allocation, the rest go to small blocks, which unlike one growing
// array never copy and never free a chunk big enough to make malloc consolidate its bins.
class PendingStack {
public:
    PendingStack() = default;
    PendingStack(const PendingStack&) = delete;
    PendingStack& operator=(const PendingStack&) = delete;
    ~PendingStack() {
        while (m_top != nullptr) {
            Block* block = m_top;
            m_top = block->previous;
            delete block;
        }
        delete m_spare;
    }

    bool push(DOMObject* object) noexcept {  // false when out of memory
        if (m_inlineCount < kInline) {
            m_inline[m_inlineCount++] = object;
            return true;
        }
        if (m_top == nullptr || m_topCount == kBlock) {
            Block* block = m_spare;
            if (block == nullptr) {
                try {
                    block = new Block;
                } catch (...) {
                    return false;
                }
            }
            m_spare = nullptr;
            block->previous = m_top;
            m_top = block;
            m_topCount = 0;
        }
        m_top->items[m_topCount++] = object;
        return true;
    }
    DOMObject* pop() noexcept {  // null when empty
        // Block entries are all younger than the inline ones; blocks under the top are full.
        if (m_top != nullptr) {
            DOMObject* object = m_top->items[--m_topCount];
            if (m_topCount == 0) {
                Block* emptied = m_top;
                m_top = emptied->previous;
                m_topCount = m_top != nullptr ? kBlock : 0;
                delete m_spare;
                m_spare = emptied;  // spares a new block when the next push fills the top
            }
            return object;
        }
        return m_inlineCount != 0 ? m_inline[--m_inlineCount] : nullptr;
    }

private:
    static constexpr std::size_t kInline = 32;
    static constexpr std::size_t kBlock = 510;
    struct Block {
        Block* previous;
        DOMObject* items[kBlock];
    };

    DOMObject* m_inline[kInline];
    std::size_t m_inlineCount = 0;
    Block* m_top = nullptr;  // holds m_topCount entries, at least one
    std::size_t m_topCount = 0;
    Block* m_spare = nullptr;
};

// The stack of the outermost release() running on this thread, or null. A plain pointer in the
// initial-exec model: a thread_local with a destructor, or the default model of a shared
// library, would call __tls_get_addr on every access, once per destroyed node.
#if defined(__GNUC__) || defined(__clang__)
thread_local PendingStack* t_pending __attribute__((tls_model("initial-exec"))) = nullptr;
#else
thread_local PendingStack* t_pending = nullptr;
#endif

}  // namespace

DOMObject::~DOMObject() = default;

void DOMObject::autorelease(DOMAutoReleasePool* pool) {
    if (pool == nullptr)
        throw DOMException(NOT_SUPPORTED_ERR);
    pool->add(this);
}

void DOMObject::release() noexcept {
    if (--m_refCount > 0)
        return;
    if (PendingStack* pending = t_pending) {
        if (!pending->push(this))
            delete this;  // out of memory: one level deeper rather than a leak
        return;
    }
    PendingStack pending;
    t_pending = &pending;
    delete this;
    while (DOMObject* next = pending.pop())
        delete next;
    t_pending = nullptr;
}

}  // namespace Tessel::XML
