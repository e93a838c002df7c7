// dom/DOMAutoReleasePool.h
#pragma once

#include <cstddef>
#include <vector>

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
    std::size_t size() const noexcept { return m_pending.size(); }

private:
    // The newest last. Empty until the first add: most documents never use their pool.
    std::vector<DOMObject*> m_pending;
};

}  // namespace Tessel::XML
