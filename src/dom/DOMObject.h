// dom/DOMObject.h
#pragma once

#include "dom/HandleTarget.h"

namespace Tessel::XML {

class DOMAutoReleasePool;

// Root of every reference-counted object of the object model: nodes, node lists, named maps and
// events. A new object starts with one reference, owned by whoever made it.
class DOMObject : public HandleTarget {
public:
    DOMObject(const DOMObject&) = delete;
    DOMObject& operator=(const DOMObject&) = delete;

    // Hands one reference the caller owns to pool. Throws DOMException(NOT_SUPPORTED_ERR) for a
    // null pool here; nodes, child lists and maps pick their document's pool instead.
    virtual void autorelease(DOMAutoReleasePool* pool);
    ~DOMObject() override;

    void addRef() noexcept { ++m_refCount; }
    // Destroys the object when the count drops to 0 or below. Destruction of whole trees is
    // flattened into a loop, so a deep or long chain of owned objects never deepens the stack.
    void release() noexcept;
    int countReferences() const noexcept { return m_refCount; }

protected:
    DOMObject() noexcept : HandleTarget(kObjectHandle) {}

private:
    // A plain int: a document and its objects are used by one thread at a time.
    int m_refCount = 1;
};

}  // namespace Tessel::XML
