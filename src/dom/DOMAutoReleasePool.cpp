// dom/DOMAutoReleasePool.cpp
#include "dom/DOMAutoReleasePool.h"

#include "dom/DOMObject.h"

namespace Tessel::XML {

DOMAutoReleasePool::~DOMAutoReleasePool() { drain(); }

void DOMAutoReleasePool::add(DOMObject* object) { m_queue.push_front(object); }

void DOMAutoReleasePool::drain() noexcept {
    // Off the queue before the release, so whatever the release does sees a consistent pool.
    while (!m_queue.empty()) {
        DOMObject* object = m_queue.front();
        m_queue.pop_front();
        object->release();
    }
}

}  // namespace Tessel::XML
