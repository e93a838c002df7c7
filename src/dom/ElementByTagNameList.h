// dom/ElementByTagNameList.h
#pragma once

#include <cstdint>
#include <string>

#include "dom/NodeList.h"
#include "dom/TagNameSearch.h"

namespace Tessel::XML {

class SimpleNode;

// The live list of the elements below root, in document order, whose qualified name is
// tagName ("*": every element). root itself is never listed; the list holds no reference on it.
class ElementByTagNameList : public NodeList {
public:
    ElementByTagNameList(SimpleNode* root, std::string tagName)
        : m_root(root), m_tagName(std::move(tagName)) {}

    void autorelease(DOMAutoReleasePool* pool) override;  // null: the root's document's pool
    Node* item(std::uint32_t index) override;
    std::uint32_t getLength() override;

    const std::string& getTagName() const noexcept { return m_tagName; }

private:
    bool matches(const SimpleNode* element) const noexcept;

    SimpleNode* m_root;
    std::string m_tagName;
    std::uint32_t m_counter = 0;
    TagNameSearch m_search;
};

}  // namespace Tessel::XML
