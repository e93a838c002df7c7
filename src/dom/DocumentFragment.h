// dom/DocumentFragment.h
#pragma once

#include "dom/ContainerNode.h"

namespace Tessel::XML {

// A container without a place in a tree: inserting it moves its children.
class DocumentFragment : public ContainerNode {
public:
    explicit DocumentFragment(Document* ownerDocument) noexcept : ContainerNode(ownerDocument) {}

    const std::string& getNodeName() const override;  // "#document-fragment"
    unsigned short getNodeType() const override;
    Node* cloneNode(bool deep) const override;
};

}  // namespace Tessel::XML
