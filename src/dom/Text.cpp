// dom/Text.cpp
#include "dom/Text.h"

#include "dom/CDATASection.h"
#include "dom/ContainerNode.h"
#include "dom/Document.h"

namespace Tessel::XML {

namespace {
const std::string kTextName = "#text";
}  // namespace

const std::string& Text::getNodeName() const { return kTextName; }

unsigned short Text::getNodeType() const { return TEXT_NODE; }

Node* Text::cloneNode(bool) const {
    return new (ownerLink()) Text(ownerLink(), std::string(dataView()));
}

Text* Text::splitText(std::uint32_t offset) {
    ContainerNode* parent = parentLink();
    const std::uint32_t length = getLength();
    // The tail is copied out before this node is shortened. Splitting "abcdef" at 2 copies "cdef",
    // then deleteData(2, 4) leaves "ab".
    std::string tail = substringData(offset, length - offset);
    Document* document = ownerLink();
    // The virtual node type picks the kind, so a CDATA section splits into two CDATA sections.
    Text* split = getNodeType() == CDATA_SECTION_NODE
                      ? static_cast<Text*>(document->createCDATASection(tail))
                      : document->createTextNode(tail);
    // Releases the new node if deleteData or insertBefore throws before the caller has received
    // it.
    struct Guard {
        Text* node;
        ~Guard() {
            if (node != nullptr)
                node->release();
        }
    } guard{split};
    deleteData(offset, length - offset);
    if (parent != nullptr)
        parent->insertBefore(split, getNextSibling());
    // Disarms the guard, so the reference passes to the caller.
    guard.node = nullptr;
    return split;
}

}  // namespace Tessel::XML
