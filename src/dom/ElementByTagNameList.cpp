// dom/ElementByTagNameList.cpp
#include "dom/ElementByTagNameList.h"

#include <limits>

#include "dom/Document.h"
#include "dom/Element.h"
#include "dom/SimpleNode.h"

namespace Tessel::XML {

// Answers index and length requests on a live list by running the same search below the root each
// time, with matches as its filter. Both requests share m_search and m_counter, so neither method
// is const. No reference is held on the root, so it must outlive the calls.
void ElementByTagNameList::autorelease(DOMAutoReleasePool* pool) {
    if (pool == nullptr)
        pool = &m_root->governingDocument()->getReleasePool();
    pool->add(this);
}

bool ElementByTagNameList::matches(const SimpleNode* element) const noexcept {
    if (m_tagName == "*")
        return true;
    // An element's name without a virtual call; what claims the type otherwise is asked.
    const std::string& name = (element->handleKinds() & kElementHandle) != 0
                                  ? static_cast<const Element*>(element)->Element::getNodeName()
                                  : element->getNodeName();
    return name == m_tagName;
}

Node* ElementByTagNameList::item(std::uint32_t index) {
    // The lambda captures nothing; the list travels beside it as an untyped pointer and is cast
    // back.
    return m_search.find(m_root, index, m_counter, this, [](const void* list, const SimpleNode* e) {
        return static_cast<const ElementByTagNameList*>(list)->matches(e);
    });
}

std::uint32_t ElementByTagNameList::getLength() {
    // No element is expected at index 4294967295, so the search runs to the end and leaves the
    // total in m_counter.
    m_search.find(m_root, std::numeric_limits<std::uint32_t>::max(), m_counter, this,
                  [](const void* list, const SimpleNode* e) {
                      return static_cast<const ElementByTagNameList*>(list)->matches(e);
                  });
    return m_counter;
}

}  // namespace Tessel::XML
