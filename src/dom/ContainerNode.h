// dom/ContainerNode.h
#pragma once

#include <cstdint>

#include "dom/SimpleNode.h"

namespace Tessel::XML {

// A node with an ordered list of children. The list holds one reference on each child.
class ContainerNode : public SimpleNode {
public:
    ~ContainerNode() override;

    Node* getFirstChild() const override;
    Node* getLastChild() const override;
    // Throws DOMException: WRONG_DOCUMENT_ERR for a node of another document (or of none),
    // NOT_FOUND_ERR for a refChild of another parent, HIERARCHY_REQUEST_ERR for this node or an
    // ancestor. A fragment's children move over in order and leave the fragment empty.
    Node* insertBefore(Node* newChild, Node* refChild) override;
    // Returns oldChild, borrowed; the same checks as insertBefore, in the same order.
    Node* replaceChild(Node* newChild, Node* oldChild) override;
    // Returns oldChild, borrowed; the list's reference moves to the document's release pool.
    // Throws DOMException(NOT_FOUND_ERR) when oldChild is not a child of this node.
    Node* removeChild(Node* oldChild) override;
    Node* appendChild(Node* newChild) override;
    bool hasChildNodes() const override;
    void setOwnerDocument(Document* document) override;

    // Links child behind the last child with no check and no event, taking a reference on it.
    // For loaders that build a fresh tree; child must be detached and of this node's document.
    void linkLastChild(Node* child);
    // linkLastChild for a new node of document, this node's governing document; the caller's
    // reference passes to this node.
    void linkBuiltChild(SimpleNode* child, Document* document) noexcept;
    SimpleNode* firstLink() const noexcept { return m_firstChild; }
    SimpleNode* lastLink() const noexcept {
        return m_firstChild != nullptr ? m_firstChild->m_previousSibling : nullptr;
    }
    std::uint32_t childCount() const noexcept { return m_childCount; }

protected:
    explicit ContainerNode(Document* ownerDocument) noexcept : SimpleNode(ownerDocument, true) {}

    // Appends deep copies of this node's children to copy, without walking the stack deeper
    // per level. Throws DOMException(NOT_SUPPORTED_ERR) for a child kind that cannot be copied.
    void cloneChildrenInto(ContainerNode* copy) const;

private:
    friend class Element;

    bool isChild(const SimpleNode* node) const noexcept;
    void checkAncestry(const SimpleNode* newChild) const;
    // Links the run first..last before ref (null: at the end) and records the change.
    void linkRun(SimpleNode* first, SimpleNode* last, SimpleNode* ref) noexcept;
    void unlink(SimpleNode* child) noexcept;

    SimpleNode* m_firstChild = nullptr;  // holds a reference; its previous link is the last
    std::uint32_t m_childCount = 0;
};

}  // namespace Tessel::XML
