// dom/DocumentFragment.cpp
#include "dom/DocumentFragment.h"

namespace Tessel::XML {

namespace {
// Names the fragment node and copies it, giving the copy the same owner document.
const std::string kFragmentName = "#document-fragment";
}  // namespace

const std::string& DocumentFragment::getNodeName() const { return kFragmentName; }

unsigned short DocumentFragment::getNodeType() const { return DOCUMENT_FRAGMENT_NODE; }

Node* DocumentFragment::cloneNode(bool deep) const {
    auto* copy = new (ownerLink()) DocumentFragment(ownerLink());
    // Copying children may throw halfway; the guard then releases the partial copy. It is disarmed
    // just before the reference passes to the caller.
    struct Guard {
        DocumentFragment* copy;
        ~Guard() {
            if (copy != nullptr)
                copy->release();
        }
    } guard{copy};
    if (deep)
        cloneChildrenInto(copy);
    guard.copy = nullptr;
    return copy;
}

}  // namespace Tessel::XML
