// dom/TagNameSearch.cpp
#include "dom/TagNameSearch.h"

#include <limits>

#include "dom/ContainerNode.h"
#include "dom/Document.h"

namespace Tessel::XML {

namespace {

// The node after node in document order, staying below root; attributes are not visited.
SimpleNode* following(SimpleNode* node, const SimpleNode* root) noexcept {
    // A container with children continues at its first child. A container without any falls
    // through to the climb, just like a node that can't hold children.
    if (const ContainerNode* container = node->asContainer()) {
        if (container->firstLink() != nullptr)
            return container->firstLink();
    }
    // Climbs until some ancestor has a next sibling. Reaching root ends the walk before root's own
    // siblings are looked at, so a root without children gives null at once.
    while (node != root) {
        if (node->nextLink() != nullptr)
            return node->nextLink();
        node = node->parentLink();
    }
    return nullptr;
}

// Told by the type the node's class gives it where there is one, without a virtual call.
bool isElement(const SimpleNode* node) {
    const std::uint8_t tag = node->nodeTypeTag();
    return (tag != 0 ? tag : node->getNodeType()) == ELEMENT_NODE;
}

}  // namespace

SimpleNode* TagNameSearch::find(SimpleNode* root, std::uint32_t index, std::uint32_t& counter,
                                const void* list, Matcher matches) {
    Document* document = root->governingDocument();
    const std::uint64_t stamp = document != nullptr ? document->getChangeCount() : 0;
    // The remembered position holds only for the same document, change count and root; a null
    // document never reuses it. Neither list nor matches is compared, so one search object must
    // keep to one matching rule.
    if (document == nullptr || document != m_document || stamp != m_stamp || root != m_root) {
        m_document = document;
        m_stamp = stamp;
        m_root = root;
        m_lastMatch = nullptr;
        m_lastIndex = 0;
        m_lengthKnown = false;
    }
    if (m_lengthKnown && index >= m_length) {
        counter = m_length;
        return nullptr;
    }
    SimpleNode* node;
    // Resumes at the remembered match when index isn't behind it. After index 5, asking for 6
    // continues from there, while asking for 3 counts again from root.
    if (m_lastMatch != nullptr && index >= m_lastIndex) {
        counter = m_lastIndex;
        if (index == m_lastIndex)
            return m_lastMatch;
        // Counts the remembered match itself, since the walk goes on after it.
        ++counter;
        node = following(m_lastMatch, root);
    } else {
        counter = 0;
        node = following(root, root);
    }
    for (; node != nullptr; node = following(node, root)) {
        if (!isElement(node) || !matches(list, node))
            continue;
        if (counter == index) {
            m_lastMatch = node;
            m_lastIndex = counter;
            return node;
        }
        ++counter;
    }
    // Only a walk that runs off the end knows the total. With 3 matches, index 7 leaves counter at
    // 3, and later requests for 3 or more return early without walking.
    m_lengthKnown = true;
    m_length = counter;
    return nullptr;
}

}  // namespace Tessel::XML
