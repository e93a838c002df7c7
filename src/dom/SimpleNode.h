// dom/SimpleNode.h
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dom/EventListener.h"
#include "dom/Node.h"
#include "dom/NodeArena.h"

namespace Tessel::XML {

class ContainerNode;
class Document;

// A node without children, and the common state of every node: its links into a tree, its
// document and its listeners.
class SimpleNode : public Node {
public:
    // A node of a document lives in the document's arena; one made without a document, on
    // the heap. Both forms free through the sized delete.
    static void* operator new(std::size_t size) { return NodeArena::allocate(size, nullptr); }
    static void* operator new(std::size_t size, Document* owner);
    static void operator delete(void* p, std::size_t size) noexcept {
        NodeArena::deallocate(p, size);
    }
    static void operator delete(void* p, Document*) noexcept { NodeArena::abandon(p); }

    void autorelease(DOMAutoReleasePool* pool) override;  // null: the owner document's pool
    ~SimpleNode() override;

    void addEventListener(const std::string& type, EventListener* listener,
                          bool useCapture) override;
    void removeEventListener(const std::string& type, EventListener* listener,
                             bool useCapture) override;
    bool dispatchEvent(Event* event) override;

    const std::string& getNodeName() const override;  // "#node"; every concrete kind overrides
    const std::string& getNodeValue() const override;
    void setNodeValue(const std::string& value) override;
    Node* getParentNode() const override;
    ChildNodeList* getChildNodes() override;
    Node* getFirstChild() const override;
    Node* getLastChild() const override;
    Node* getPreviousSibling() const override;
    Node* getNextSibling() const override;
    NamedNodeMap* getAttributes() override;
    Document* getOwnerDocument() const override;
    Node* insertBefore(Node* newChild, Node* refChild) override;
    Node* replaceChild(Node* newChild, Node* oldChild) override;
    Node* removeChild(Node* oldChild) override;
    Node* appendChild(Node* newChild) override;
    bool hasChildNodes() const override;
    Node* cloneNode(bool deep) const override;
    void normalize() override;
    bool isSupported(const std::string& feature, const std::string& version) const override;
    const std::string& getNamespaceURI() const override;
    std::string getPrefix() const override;
    const std::string& getLocalName() const override;
    bool hasAttributes() const override;
    void setOwnerDocument(Document* document) override;

    // Non-virtual access for the tree code, the builder and the event source.
    ContainerNode* parentLink() const noexcept { return m_parentNode; }
    SimpleNode* nextLink() const noexcept { return m_nextSibling; }
    // The first of a list keeps the last in its previous link (see m_previousSibling).
    SimpleNode* previousLink() const noexcept {
        return m_previousSibling != nullptr && m_previousSibling->m_nextSibling == this
                   ? m_previousSibling
                   : nullptr;
    }
    Document* ownerLink() const noexcept { return m_ownerDocument; }
    bool hasListeners() const noexcept { return (m_targetFlags & kHasListenersFlag) != 0; }
    // This node as a container, or null for a leaf; no virtual call.
    ContainerNode* asContainer() noexcept;
    const ContainerNode* asContainer() const noexcept;
    // The document whose suspension count and change count govern this node: the owner
    // document, or the node itself when it is a document (its kind asked through getNodeType;
    // its owner link stays null, since getOwnerDocument reads it and a document has no owner).
    Document* governingDocument() const noexcept;
    // Whether mutation events fire for changes of this node now.
    bool eventsOn() const noexcept;
    // Whether an event fired now could reach a listener; when not, building it can be skipped.
    bool mutationObservable() const noexcept;

protected:
    explicit SimpleNode(Document* ownerDocument, bool container = false) noexcept
        : m_ownerDocument(ownerDocument) {
        if (container)
            addHandleKind(kContainerHandle);
    }

    // Sets only this node's document; the subtree walk lives in ContainerNode.
    void setOwnerLink(Document* document) noexcept;
    // Dispatches a mutation event made from the arguments on target and releases it. Skipped
    // when no node of the document has ever had a listener: nobody could observe it.
    static void fireMutation(SimpleNode* target, const std::string& type, bool bubbles,
                             Node* relatedNode);
    static void fireMutation(SimpleNode* target, const std::string& type, bool bubbles,
                             Node* relatedNode, const std::string& prevValue,
                             const std::string& newValue, const std::string& attrName,
                             int attrChange);

private:
    friend class ContainerNode;
    friend class Element;

    // Releases a node just taken out of its parent's or element's list. A last reference to a
    // node without children is dropped at once, while the node is still in the cache; the
    // others go through the release loop, which keeps the stack flat.
    static void releaseUnlinked(SimpleNode* node) noexcept;
    // How many slots of its detached arena node and its attributes take when they may be left
    // to it as they are, unreleased and with their links as they were, once node's last
    // reference goes (0: node needs its destructor). arena is set to that arena. Children are
    // not looked at: whoever drops node deals with them.
    // The checks shared by every kind (the last reference, no listeners) are made here; what
    // the node holds, its kind tells.
    static std::size_t droppableSlots(const SimpleNode* node, NodeArena*& arena) noexcept;
    // Puts node, detached, at the end of the list that starts at first, or takes it out.
    static void appendToList(SimpleNode*& first, SimpleNode* node) noexcept {
        node->m_nextSibling = nullptr;
        if (first == nullptr) {
            first = node;
            node->m_previousSibling = node;
            return;
        }
        SimpleNode* last = first->m_previousSibling;
        last->m_nextSibling = node;
        node->m_previousSibling = last;
        first->m_previousSibling = node;
    }
    static void unlinkFromList(SimpleNode*& first, SimpleNode* node) noexcept {
        SimpleNode* next = node->m_nextSibling;
        if (node == first) {
            first = next;
            if (next != nullptr)
                next->m_previousSibling = node->m_previousSibling;
            return;
        }
        SimpleNode* previous = node->m_previousSibling;
        previous->m_nextSibling = next;
        if (next != nullptr)
            next->m_previousSibling = previous;
        else
            first->m_previousSibling = previous;
    }
    // This node's listener list, or null when it never had one.
    EventListenerList* listeners() const;
    // The list, made on first use.
    EventListenerList& ownListeners();
    void dropListeners() noexcept;

    // Whether a listener list was ever made for this node. The lists are kept beside the nodes
    // (few nodes have one), so no node spends a word on a pointer to one.
    static constexpr std::uint8_t kHasListenersFlag = 1;
    bool isContainer() const noexcept { return (handleKinds() & kContainerHandle) != 0; }

protected:
    // For character data: whether the data is still the copy the builder put into the
    // document's arena, or one kept inside the node; with neither, it is a string of its own.
    static constexpr std::uint8_t kTextInArenaFlag = 2;
    static constexpr std::uint8_t kTextInNodeFlag = 4;
    bool textInArena() const noexcept { return (m_targetFlags & kTextInArenaFlag) != 0; }
    bool textInNode() const noexcept { return (m_targetFlags & kTextInNodeFlag) != 0; }
    // mode: one of the two flags, or 0 for a string of its own.
    void setTextMode(std::uint8_t mode) const noexcept {
        m_targetFlags = static_cast<std::uint8_t>(
            (m_targetFlags & ~(kTextInArenaFlag | kTextInNodeFlag)) | mode);
    }
    // Which kinds releaseUnlinked can drop without their destructor is told by the handle's
    // kind bits; each such kind answers through its own static droppableSlotsOf. A virtual
    // cannot do it: the Node slots end at 29, and every kind gives slot 30 on to its own
    // interface.

    // The last step of a kind's droppableSlotsOf once it holds nothing outside the arena: the
    // one slot of node, when its arena is detached (arena is set to it), else 0.
    static std::size_t ownSlot(const SimpleNode* node, NodeArena*& arena) noexcept {
        arena = NodeArena::detachedArenaOf(node);
        return arena != nullptr ? 1 : 0;
    }

private:
    ContainerNode* m_parentNode = nullptr;  // for an attribute: its owner element
    SimpleNode* m_nextSibling = nullptr;    // holds a reference
    Document* m_ownerDocument;              // no reference
    // No reference; kept beside the singly linked list so unlinking needs no walk. The first
    // node of a list (children, or an element's attributes) has the last one here, itself
    // when alone, so that the list needs no word for its end: a link is a previous sibling
    // only when that node's next link leads back.
    SimpleNode* m_previousSibling = nullptr;
};

}  // namespace Tessel::XML
