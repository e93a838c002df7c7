// dom/ElementByTagNameListNS.h
#pragma once

#include <cstdint>
#include <string>

#include "dom/NodeList.h"
#include "dom/TagNameSearch.h"

namespace Tessel::XML {

class SimpleNode;

// The live list of the elements below root, in document order, whose local name and namespace
// URI match ("*" matches any). Elements made without a namespace have both empty.
class ElementByTagNameListNS : public NodeList {
public:
    ElementByTagNameListNS(SimpleNode* root, std::string namespaceURI, std::string localName)
        : m_root(root), m_localName(std::move(localName)), m_namespaceURI(std::move(namespaceURI)) {
    }

    void autorelease(DOMAutoReleasePool* pool) override;  // null: the root's document's pool
    Node* item(std::uint32_t index) override;
    std::uint32_t getLength() override;

private:
    bool matches(const SimpleNode* element) const noexcept;

    SimpleNode* m_root;
    std::string m_localName;
    std::string m_namespaceURI;
    std::uint32_t m_counter = 0;
    TagNameSearch m_search;
};

}  // namespace Tessel::XML
