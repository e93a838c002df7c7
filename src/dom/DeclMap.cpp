// dom/DeclMap.cpp
#include "dom/DeclMap.h"

#include "dom/CXMLException.h"
#include "dom/Document.h"

namespace Tessel::XML {

// Answers name, namespace and index lookups by walking the document's child list afresh on each
// call, passing over nodes whose type is not the map's. Nothing is cached, so a result reflects
// the children as they are at that moment, and found nodes are borrowed, with no reference added.
// A map without a document finds nothing, and the four set and remove methods throw without
// looking at their arguments.
void DeclMap::autorelease(DOMAutoReleasePool* pool) {
    if (pool == nullptr) {
        // Without a document there is no pool to fall back on.
        if (m_document == nullptr)
            throw DOMException(NOT_SUPPORTED_ERR);
        pool = &m_document->getReleasePool();
    }
    pool->add(this);
}

Node* DeclMap::getNamedItem(const std::string& name) {
    if (m_document == nullptr)
        return nullptr;
    for (SimpleNode* n = m_document->firstLink(); n != nullptr; n = n->nextLink()) {
        if (n->getNodeType() == m_nodeType && n->getNodeName() == name)
            return n;
    }
    return nullptr;
}

Node* DeclMap::getNamedItemNS(const std::string& namespaceURI, const std::string& localName) {
    if (m_document == nullptr)
        return nullptr;
    for (SimpleNode* n = m_document->firstLink(); n != nullptr; n = n->nextLink()) {
        if (n->getNodeType() == m_nodeType && n->getNamespaceURI() == namespaceURI &&
            n->getLocalName() == localName)
            return n;
    }
    return nullptr;
}

Node* DeclMap::item(std::uint32_t index) {
    if (m_document == nullptr)
        return nullptr;
    std::uint32_t at = 0;
    for (SimpleNode* n = m_document->firstLink(); n != nullptr; n = n->nextLink()) {
        // The type test comes first, so at counts matching nodes alone: for a notation map over
        // comment, notation, element, notation, item(1) passes the first notation as 0 and returns
        // the second.
        if (n->getNodeType() == m_nodeType && at++ == index)
            return n;
    }
    return nullptr;
}

std::uint32_t DeclMap::getLength() {
    if (m_document == nullptr)
        return 0;
    std::uint32_t count = 0;
    for (SimpleNode* n = m_document->firstLink(); n != nullptr; n = n->nextLink()) {
        if (n->getNodeType() == m_nodeType)
            ++count;
    }
    return count;
}

Node* DeclMap::setNamedItem(Node*) { throw DOMException(NO_MODIFICATION_ALLOWED_ERR); }

Node* DeclMap::removeNamedItem(const std::string&) {
    throw DOMException(NO_MODIFICATION_ALLOWED_ERR);
}

Node* DeclMap::setNamedItemNS(Node*) { throw DOMException(NO_MODIFICATION_ALLOWED_ERR); }

Node* DeclMap::removeNamedItemNS(const std::string&, const std::string&) {
    throw DOMException(NO_MODIFICATION_ALLOWED_ERR);
}

}  // namespace Tessel::XML
