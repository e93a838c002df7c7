// dom/DOMObject.cpp
#include "dom/DOMObject.h"

#include <vector>

#include "dom/CXMLException.h"
#include "dom/DOMAutoReleasePool.h"

namespace Tessel::XML {

namespace {

// Objects whose count reached 0 while another object was being destroyed. Destroying a tree
// releases children, attributes and siblings from destructors; parking them here and deleting
// them in one loop keeps the stack flat however deep or long the tree is. Last in, first out;
// the first few need no allocation.
class PendingStack {
public:
    bool push(DOMObject* object) noexcept {  // false when out of memory
        if (m_inlineCount < kInline) {
            m_inline[m_inlineCount++] = object;
            return true;
        }
        try {
            m_overflow.push_back(object);
        } catch (...) {
            return false;
        }
        return true;
    }
    DOMObject* pop() noexcept {  // null when empty
        // Overflow entries are all younger than the inline ones.
        if (!m_overflow.empty()) {
            DOMObject* object = m_overflow.back();
            m_overflow.pop_back();
            return object;
        }
        return m_inlineCount != 0 ? m_inline[--m_inlineCount] : nullptr;
    }

private:
    static constexpr std::size_t kInline = 32;
    DOMObject* m_inline[kInline];
    std::size_t m_inlineCount = 0;
    std::vector<DOMObject*> m_overflow;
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
