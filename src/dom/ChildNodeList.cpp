// dom/ChildNodeList.cpp
#include "dom/ChildNodeList.h"

#include "dom/CXMLException.h"
#include "dom/ContainerNode.h"
#include "dom/Document.h"

namespace Tessel::XML {

void ChildNodeList::autorelease(DOMAutoReleasePool* pool) {
    if (pool == nullptr) {
        // A document type no document has adopted yet has no pool to offer.
        Document* document = m_node->governingDocument();
        if (document == nullptr)
            throw DOMException(NOT_SUPPORTED_ERR);
        pool = &document->getReleasePool();
    }
    pool->add(this);
}

Node* ChildNodeList::item(std::uint32_t index) {
    const ContainerNode* container = m_node->asContainer();
    if (container == nullptr || index >= container->childCount())
        return nullptr;
    Document* document = m_node->governingDocument();
    const std::uint64_t stamp = document->getChangeCount();
    // The common walk, item after item of an unchanged list, takes one step from the last.
    if (index == m_cacheIndex + 1 && m_cacheNode != nullptr && m_cacheDocument == document &&
        m_cacheStamp == stamp) {
        m_cacheNode = m_cacheNode->nextLink();
        m_cacheIndex = index;
        return m_cacheNode;
    }
    const std::uint32_t last = container->childCount() - 1;
    SimpleNode* node;
    std::uint32_t at;
    // Start from whichever known position is nearest: the first child, the last one, or where
    // the previous lookup ended if the list has not changed since.
    if (index <= last - index) {
        node = container->firstLink();
        at = 0;
    } else {
        node = container->lastLink();
        at = last;
    }
    if (m_cacheNode != nullptr && m_cacheDocument == document && m_cacheStamp == stamp) {
        const std::uint32_t fromCache =
            index > m_cacheIndex ? index - m_cacheIndex : m_cacheIndex - index;
        const std::uint32_t fromStart = index > at ? index - at : at - index;
        if (fromCache < fromStart) {
            node = m_cacheNode;
            at = m_cacheIndex;
        }
    }
    while (at < index) {
        node = node->nextLink();
        ++at;
    }
    while (at > index) {
        node = node->previousLink();
        --at;
    }
    m_cacheDocument = document;
    m_cacheStamp = stamp;
    m_cacheIndex = at;
    m_cacheNode = node;
    return node;
}

std::uint32_t ChildNodeList::getLength() {
    const ContainerNode* container = m_node->asContainer();
    return container != nullptr ? container->childCount() : 0;
}

}  // namespace Tessel::XML
