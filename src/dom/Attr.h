// dom/Attr.h
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dom/SimpleNode.h"

namespace Tessel::XML {

class Element;
struct NameEntry;

// An attribute written in the document. Its parent link is its owner element and its
// next-sibling link the next attribute of that element; getParentNode still answers null.
class Attr : public SimpleNode {
public:
    // name must be an entry of ownerDocument's name pool.
    Attr(Document* ownerDocument, const NameEntry* name, std::string value = std::string());
    // A value copied from text the caller keeps, as a loader's: no string in between.
    struct CopiedValue {
        std::string_view text;
    };
    Attr(Document* ownerDocument, const NameEntry* name, CopiedValue value);

    const std::string& getNodeName() const override;
    const std::string& getNodeValue() const override;
    void setNodeValue(const std::string& value) override;
    unsigned short getNodeType() const override;
    Node* getParentNode() const override;  // always null
    Node* getPreviousSibling() const override;
    Node* cloneNode(bool deep) const override;  // same class, no owner element
    const std::string& getNamespaceURI() const override;
    const std::string& getLocalName() const override;
    void setOwnerDocument(Document* document) override;

    virtual const std::string& getName() const;
    virtual bool getSpecified() const;
    virtual const std::string& getValue() const;
    // Fires DOMAttrModified on the owner element when there is one.
    virtual void setValue(const std::string& value);
    virtual Element* getOwnerElement() const;

    // A value kept inside the string: nothing that the destructor would free.
    bool holdsOnlyArenaMemory() const noexcept { return m_value.capacity() < 16; }
    // The slots its detached arena can keep of node, an attribute, in place of its destructor
    // (see SimpleNode::droppableSlots).
    static std::size_t droppableSlotsOf(const SimpleNode* node, NodeArena*& arena) noexcept {
        return static_cast<const Attr*>(node)->holdsOnlyArenaMemory() ? ownSlot(node, arena) : 0;
    }
    const NameEntry* getNameEntry() const noexcept { return m_name; }

private:
    friend class Element;

    const NameEntry* m_name;
    std::string m_value;
};

}  // namespace Tessel::XML
