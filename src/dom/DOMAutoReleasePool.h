// dom/DOMAutoReleasePool.h
#pragma once

#include <cstddef>
#include <deque>

namespace Tessel::XML {

class DOMObject;

// Pending releases. Objects leave in the reverse order of adding.
class DOMAutoReleasePool {
public:
    DOMAutoReleasePool() = default;
    DOMAutoReleasePool(const DOMAutoReleasePool&) = delete;
    DOMAutoReleasePool& operator=(const DOMAutoReleasePool&) = delete;
    virtual ~DOMAutoReleasePool();

    // Takes over one reference the caller owns; the count is not changed.
    void add(DOMObject* object);
    // Releases every pending object, the last added first.
    void drain() noexcept;
    std::size_t size() const noexcept { return m_queue.size(); }

private:
    std::deque<DOMObject*> m_queue;
};

}  // namespace Tessel::XML
