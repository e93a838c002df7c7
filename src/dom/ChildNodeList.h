// dom/ChildNodeList.h
#pragma once

#include <cstdint>

#include "dom/NodeList.h"

namespace Tessel::XML {

class Document;
class SimpleNode;

// The live list of a node's children. It holds no reference on its node.
// Sequential access is amortised constant: the list remembers where its last lookup ended and
// continues from there while the document reports no change; the length is kept by the node.
class ChildNodeList final : public NodeList {
public:
    explicit ChildNodeList(SimpleNode* node) noexcept : m_node(node) {
        addHandleKind(kChildNodeListHandle);
    }

    void autorelease(DOMAutoReleasePool* pool) override;  // null: the node's document's pool
    Node* item(std::uint32_t index) override;
    std::uint32_t getLength() override;

private:
    SimpleNode* m_node;
    // Where the last item() ended, valid while the document's change count is unchanged.
    Document* m_cacheDocument = nullptr;
    std::uint64_t m_cacheStamp = 0;
    std::uint32_t m_cacheIndex = 0;
    SimpleNode* m_cacheNode = nullptr;  // null: nothing remembered
};

}  // namespace Tessel::XML
