// dom/Element.h
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dom/Attr.h"
#include "dom/ContainerNode.h"

namespace Tessel::XML {

class AttrIndex;
class NodeList;
struct NameEntry;
struct ElementExtras;

// A namespace declaration as a loaded start tag had it: the empty prefix for the default
// namespace, the empty URI for undeclaring it.
struct NamespaceDeclaration {
    std::string prefix;
    std::string uri;
};

// A named container with an ordered list of attributes. The element holds one reference on
// each attribute; attributes keep the order in which they were added.
class Element : public ContainerNode {
public:
    // name must be an entry of ownerDocument's name pool.
    Element(Document* ownerDocument, const NameEntry* name) noexcept;
    ~Element() override;

    const std::string& getNodeName() const override;
    unsigned short getNodeType() const override;
    NamedNodeMap* getAttributes() override;  // a new AttrMap, also without attributes
    Node* cloneNode(bool deep) const override;
    // Merges runs of adjacent text nodes in the whole subtree; CDATA sections end a run.
    void normalize() override;
    const std::string& getNamespaceURI() const override;
    const std::string& getLocalName() const override;
    bool hasAttributes() const override;
    void setOwnerDocument(Document* document) override;

    virtual const std::string& getTagName() const;
    // The value, or the empty string when there is no such attribute.
    virtual const std::string& getAttribute(const std::string& name) const;
    // Always puts a new attribute in place, at the end of the list. Throws
    // CXMLException(0x441D) when the name is new and the name pool is full.
    virtual void setAttribute(const std::string& name, const std::string& value);
    // Nothing happens when there is no such attribute.
    virtual void removeAttribute(const std::string& name);
    virtual Attr* getAttributeNode(const std::string& name) const;  // borrowed, or null
    // Returns the attribute it replaced, borrowed, or null. Throws DOMException:
    // WRONG_DOCUMENT_ERR for another document, INUSE_ATTRIBUTE_ERR for an owned attribute.
    virtual Attr* setAttributeNode(Attr* newAttr);
    // Returns oldAttr, borrowed; its reference moves to the release pool. Throws
    // DOMException(NOT_FOUND_ERR) when oldAttr is not an attribute of this element.
    virtual Attr* removeAttributeNode(Attr* oldAttr);
    virtual NodeList* getElementsByTagName(const std::string& name);  // new reference

    const std::string& getAttributeNS(const std::string& namespaceURI,
                                      const std::string& localName) const;
    void setAttributeNS(const std::string& namespaceURI, const std::string& qualifiedName,
                        const std::string& value);
    void removeAttributeNS(const std::string& namespaceURI, const std::string& localName);
    Attr* getAttributeNodeNS(const std::string& namespaceURI, const std::string& localName) const;
    Attr* setAttributeNodeNS(Attr* newAttr);
    bool hasAttribute(const std::string& name) const;
    bool hasAttributeNS(const std::string& namespaceURI, const std::string& localName) const;

    // Links an attribute the loader made behind the last one, taking over the caller's
    // reference. The loader's reader has refused duplicates already and events are off, so
    // none of setAttributeNodeNS's checks, look-ups or events apply.
    void appendLoadedAttribute(Attr* attr) noexcept;

    // The namespace declarations the element was loaded with, in their order, used or not; the
    // writer puts them back. Kept apart from the attributes, so the host never sees them there,
    // and outside the name pool. Null when there are none.
    const std::vector<NamespaceDeclaration>* keptDeclarations() const noexcept;
    // Replaces them; null or an empty list drops them. A list never changes once kept, so
    // elements that declare the same share one.
    using DeclarationList = std::shared_ptr<const std::vector<NamespaceDeclaration>>;
    void keepDeclarations(DeclarationList declarations);

    const NameEntry* getNameEntry() const noexcept { return m_name; }
    Attr* firstAttribute() const noexcept { return m_firstAttribute; }
    Attr* lastAttribute() const noexcept {
        return m_firstAttribute != nullptr ? static_cast<Attr*>(m_firstAttribute->m_previousSibling)
                                           : nullptr;
    }
    std::uint32_t attributeCount() const noexcept { return m_attributeCount; }
    // Whether lookups by name have an index of their own, which only the destructor frees. Made
    // by the first look-up on an element with many attributes, never by a load.
    bool hasAttributeIndex() const noexcept;
    // Below this many attributes a walk of the list is as quick as a lookup.
    static constexpr std::uint32_t kIndexedAttributes = 16;
    // The slots its detached arena can keep of node, an element, in place of its destructor
    // (see SimpleNode::droppableSlots): the element's, and its attributes' when each of them
    // can be dropped so, from the same arena.
    static std::size_t droppableSlotsOf(const SimpleNode* node, NodeArena*& arena) noexcept;
    // droppableSlotsOf for an element whose last reference goes with its tree now: attribute
    // values on the heap do not keep it back, they are freed here instead. 0 (nothing freed)
    // when it needs its destructor all the same.
    std::size_t droppableSlotsShedding(NodeArena*& arena) noexcept;

private:
    friend class ContainerNode;

    void shedAttributeValues() noexcept;  // the heap text of every attribute value
    Attr* setAttributeNodeImpl(Attr* newAttr, bool byNamespace);
    void appendAttribute(Attr* attr);
    void unlinkAttribute(Attr* attr);
    void linkAttribute(Attr* attr) noexcept;
    // The index once the element has many attributes and someone looks one up; null while
    // a walk of the list is as quick, or when it cannot be made.
    AttrIndex* attributeIndex() const noexcept;
    bool ownsAttribute(const Attr* attr) const noexcept;
    // Re-registers the attribute names and then the element name in document's pool.
    void rebindNames(Document* document);

    // First, so that it fills the padding behind the child count.
    std::uint32_t m_attributeCount = 0;
    const NameEntry* m_name;
    // Holds a reference; each attribute holds the next. Its previous link is the last one.
    Attr* m_firstAttribute = nullptr;
    // What few elements have, kept beside the elements so that none spends a word on it: the
    // index built once an element with many attributes is searched, and the kept
    // declarations. Null when the element has none.
    ElementExtras* extras() const noexcept;
    ElementExtras& ownExtras() const;  // made on first use; throws std::bad_alloc
    void dropExtras() noexcept;
    bool hasExtras() const noexcept { return (m_targetFlags & kHasExtrasFlag) != 0; }
    static constexpr std::uint8_t kHasExtrasFlag = 8;
    static constexpr std::uint8_t kExtrasInsideFlag = 16;  // an ElementWithExtras

    friend class ElementWithExtras;
};

// An element that keeps its extras in itself rather than beside: made where they are likely to
// come, as for a loaded element with namespace declarations or enough attributes to be
// indexed, so that documents with many such elements do not go to the shared table for each.
class ElementWithExtras final : public Element {
public:
    ElementWithExtras(Document* ownerDocument, const NameEntry* name) noexcept;
    ~ElementWithExtras() override;

private:
    friend class Element;
    mutable std::unique_ptr<ElementExtras> m_extras;
};

// Inline: the release of a tree asks it of every element.
inline std::size_t Element::droppableSlotsOf(const SimpleNode* node, NodeArena*& arena) noexcept {
    const auto* element = static_cast<const Element*>(node);
    if (element->hasExtras())
        return 0;
    std::size_t slots = ownSlot(node, arena);
    if (slots == 0)
        return 0;
    for (const SimpleNode* attr = element->m_firstAttribute; attr != nullptr;
         attr = attr->m_nextSibling) {
        NodeArena* attrArena = nullptr;
        if (droppableSlots(attr, attrArena) != 1 || attrArena != arena)
            return 0;
        ++slots;
    }
    return slots;
}

// Inline for the same reason.
inline std::size_t Element::droppableSlotsShedding(NodeArena*& arena) noexcept {
    // An attribute index or kept declarations live on the heap and need the destructor.
    if (countReferences() != 1 || hasListeners() || hasExtras())
        return 0;
    std::size_t slots = ownSlot(this, arena);
    if (slots == 0)
        return 0;
    bool onHeap = false;
    for (const SimpleNode* attr = m_firstAttribute; attr != nullptr; attr = attr->m_nextSibling) {
        if (attr->countReferences() != 1 || attr->hasListeners() ||
            NodeArena::detachedArenaOf(attr) != arena)
            return 0;
        onHeap = onHeap || !static_cast<const Attr*>(attr)->holdsOnlyArenaMemory();
        ++slots;
    }
    if (onHeap)
        shedAttributeValues();
    return slots;
}

}  // namespace Tessel::XML
