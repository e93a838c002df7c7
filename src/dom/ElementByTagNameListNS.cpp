// dom/ElementByTagNameListNS.cpp
#include "dom/ElementByTagNameListNS.h"

#include <limits>

#include "dom/Document.h"
#include "dom/SimpleNode.h"

namespace Tessel::XML {

// Serves a live list filtered by local name and namespace URI, handing matches to a search that
// starts at the root. item returns what the search finds, while getLength uses it only for the
// count left in m_counter. The root is used without a reference and must still exist.
void ElementByTagNameListNS::autorelease(DOMAutoReleasePool* pool) {
    if (pool == nullptr)
        pool = &m_root->governingDocument()->getReleasePool();
    pool->add(this);
}

bool ElementByTagNameListNS::matches(const SimpleNode* element) const noexcept {
    // With "*" as local name and "urn:a" as URI, only the URI is compared.
    return (m_localName == "*" || element->getLocalName() == m_localName) &&
           (m_namespaceURI == "*" || element->getNamespaceURI() == m_namespaceURI);
}

Node* ElementByTagNameListNS::item(std::uint32_t index) {
    return m_search.find(m_root, index, m_counter, this, [](const void* list, const SimpleNode* e) {
        return static_cast<const ElementByTagNameListNS*>(list)->matches(e);
    });
}

std::uint32_t ElementByTagNameListNS::getLength() {
    m_search.find(m_root, std::numeric_limits<std::uint32_t>::max(), m_counter, this,
                  [](const void* list, const SimpleNode* e) {
                      return static_cast<const ElementByTagNameListNS*>(list)->matches(e);
                  });
    return m_counter;
}

}  // namespace Tessel::XML
