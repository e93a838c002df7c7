// dom/DOMObject.cpp
#include "dom/DOMObject.h"

#include <vector>

#include "dom/CXMLException.h"
#include "dom/DOMAutoReleasePool.h"

namespace Tessel::XML {

namespace {

// Objects whose count reached 0 while another object was being destroyed. Destroying a tree
// releases children, attributes and siblings from destructors; parking them here and deleting
// them in one loop keeps the stack flat however deep or long the tree is.
thread_local std::vector<DOMObject*> t_pending;
thread_local bool t_destroying = false;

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
    if (t_destroying) {
        try {
            t_pending.push_back(this);
        } catch (...) {
            delete this;  // out of memory: one level deeper rather than a leak
        }
        return;
    }
    t_destroying = true;
    delete this;
    while (!t_pending.empty()) {
        DOMObject* next = t_pending.back();
        t_pending.pop_back();
        delete next;
    }
    t_destroying = false;
}

}  // namespace Tessel::XML
