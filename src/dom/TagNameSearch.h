// dom/TagNameSearch.h
#pragma once

#include <cstdint>

namespace Tessel::XML {

class Document;
class SimpleNode;

// The document-order search shared by the two tag-name lists. It walks without recursion and
// remembers its last match, so item(0..n-1) costs one walk of the tree in all, while the
// document reports no change.
class TagNameSearch {
public:
    using Matcher = bool (*)(const void* list, const SimpleNode* element);

    // The index-th matching element below root, or null; counter ends as the number of matches
    // passed, which for index UINT32_MAX is the number of matches.
    SimpleNode* find(SimpleNode* root, std::uint32_t index, std::uint32_t& counter,
                     const void* list, Matcher matches);

private:
    Document* m_document = nullptr;
    std::uint64_t m_stamp = 0;
    SimpleNode* m_root = nullptr;
    SimpleNode* m_lastMatch = nullptr;  // null: start from root
    std::uint32_t m_lastIndex = 0;
    bool m_lengthKnown = false;
    std::uint32_t m_length = 0;
};

}  // namespace Tessel::XML
