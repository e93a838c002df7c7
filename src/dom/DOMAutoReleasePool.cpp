// dom/DOMAutoReleasePool.cpp
#include "dom/DOMAutoReleasePool.h"

#include "dom/DOMObject.h"

namespace Tessel::XML {

DOMAutoReleasePool::~DOMAutoReleasePool() { drain(); }

void DOMAutoReleasePool::add(DOMObject* object) { m_pending.push_back(object); }

void DOMAutoReleasePool::drain() noexcept {
    // Off the list before the release, so whatever the release does sees a consistent pool.
    while (!m_pending.empty()) {
        DOMObject* object = m_pending.back();
        m_pending.pop_back();
        object->release();
    }
}

}  // namespace Tessel::XML
