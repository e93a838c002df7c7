// dom/AttrMap.cpp
#include "dom/AttrMap.h"

#include "dom/Attr.h"
#include "dom/CXMLException.h"
#include "dom/Document.h"
#include "dom/Element.h"

namespace Tessel::XML {

namespace {

// Answers the DOM map calls by forwarding them to the element, whose attribute list stays the only
// copy of the data. Nodes handed in are checked first, so null and non-attributes throw before the
// element sees them. Lookup by index walks the linked list and remembers where it stopped, so a
// loop over rising or falling indexes takes one step per call while no attribute changes.
Attr* asAttr(Node* node) {
    if (node == nullptr)
        throw DOMException(NOT_FOUND_ERR);
    Attr* attr = dynamic_cast<Attr*>(node);
    if (attr == nullptr)
        throw DOMException(HIERARCHY_REQUEST_ERR);
    return attr;
}

}  // namespace

void AttrMap::autorelease(DOMAutoReleasePool* pool) {
    if (pool == nullptr)
        pool = &m_element->getOwnerDocument()->getReleasePool();
    pool->add(this);
}

Node* AttrMap::getNamedItem(const std::string& name) { return m_element->getAttributeNode(name); }

Node* AttrMap::setNamedItem(Node* arg) { return m_element->setAttributeNode(asAttr(arg)); }

Node* AttrMap::removeNamedItem(const std::string& name) {
    Attr* attr = m_element->getAttributeNode(name);
    return attr != nullptr ? m_element->removeAttributeNode(attr) : nullptr;
}

Node* AttrMap::item(std::uint32_t index) {
    // This bound is what keeps the walks below from running off the list.
    if (index >= m_element->attributeCount())
        return nullptr;
    Document* document = m_element->getOwnerDocument();
    const std::uint64_t stamp = document->getAttributeChangeCount();
    Attr* attr;
    std::uint32_t at;
    // The remembered attribute may be gone after any change, and another document's counter could
    // happen to match, so both are compared. Halving picks roughly the nearer start: with the
    // cache at 10, index 5 walks back five steps, while index 4 starts from the first attribute.
    if (m_cacheAttr != nullptr && m_cacheDocument == document && m_cacheStamp == stamp &&
        index >= m_cacheIndex / 2) {
        attr = m_cacheAttr;
        at = m_cacheIndex;
    } else {
        attr = m_element->firstAttribute();
        at = 0;
    }
    while (at < index) {
        attr = static_cast<Attr*>(attr->nextLink());
        ++at;
    }
    while (at > index) {
        attr = static_cast<Attr*>(attr->previousLink());
        --at;
    }
    m_cacheDocument = document;
    m_cacheStamp = stamp;
    m_cacheIndex = at;
    m_cacheAttr = attr;
    return attr;
}

std::uint32_t AttrMap::getLength() { return m_element->attributeCount(); }

Node* AttrMap::getNamedItemNS(const std::string& namespaceURI, const std::string& localName) {
    return m_element->getAttributeNodeNS(namespaceURI, localName);
}

Node* AttrMap::setNamedItemNS(Node* arg) { return m_element->setAttributeNodeNS(asAttr(arg)); }

Node* AttrMap::removeNamedItemNS(const std::string& namespaceURI, const std::string& localName) {
    Attr* attr = m_element->getAttributeNodeNS(namespaceURI, localName);
    return attr != nullptr ? m_element->removeAttributeNode(attr) : nullptr;
}

}  // namespace Tessel::XML
