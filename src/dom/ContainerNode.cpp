// dom/ContainerNode.cpp
#include "dom/ContainerNode.h"

#include <vector>

#include "dom/CXMLException.h"
#include "dom/Document.h"
#include "dom/Element.h"
#include "dom/MutationEvent.h"

namespace Tessel::XML {

namespace {

// Gives up a reference on every way out unless disowned.
struct Holder {
    DOMObject* object;
    ~Holder() {
        if (object != nullptr)
            object->release();
    }
};

SimpleNode* simple(Node* node) noexcept { return static_cast<SimpleNode*>(node); }

// How far ahead of a node the release loop asks for memory: a score of nodes or so.
constexpr std::size_t kPrefetchAhead = 2048;

void noteChangeOf(const SimpleNode* node) noexcept {
    if (Document* document = node->governingDocument())
        document->noteChange();
}

}  // namespace

ContainerNode::~ContainerNode() {
    // Each child is held once, by the link that leads to it; taking the links apart here means
    // no child releases its successor, and the release loop keeps the stack flat.
    // Whole subtrees that their detached arena can keep as they are (see droppableSlots) are
    // only read, never written: the walk goes down their first links and back up by their
    // parent links, and counts them out of the arena once it is over. It drops into one arena
    // only, so no memory it still reads can go back before it ends; nodes of other arenas are
    // released one by one.
    SimpleNode* child = m_firstChild;
    m_firstChild = nullptr;
    NodeArena* dropArena = nullptr;
    std::size_t dropped = 0;
    ContainerNode* level = this;  // whose children the walk is on
    while (child != nullptr) {
        SimpleNode* next = child->m_nextSibling;
        // Nodes built in a row lie in a row: asking for the memory a few nodes ahead keeps
        // this chain of loads from waiting for each node in turn. A wrong guess costs nothing.
        NodeArena::prefetchAhead(child, kPrefetchAhead);
        NodeArena* arena = nullptr;
        // An element goes with the tree whatever its attributes hold, so long values do not
        // keep it from being dropped.
        const std::size_t slots =
            (child->handleKinds() & kElementHandle) != 0
                ? static_cast<Element*>(child)->droppableSlotsShedding(arena)
                : droppableSlots(child, arena);
        if (slots != 0 && (dropArena == nullptr || arena == dropArena)) {
            dropArena = arena;
            dropped += slots;
            if (child->isContainer() && static_cast<ContainerNode*>(child)->m_firstChild != nullptr) {
                level = static_cast<ContainerNode*>(child);
                child = level->m_firstChild;
                continue;
            }
        } else {
            child->m_nextSibling = nullptr;
            child->m_previousSibling = nullptr;
            child->m_parentNode = nullptr;
            releaseUnlinked(child);
        }
        child = next;
        while (child == nullptr && level != this) {
            child = level->m_nextSibling;
            level = level->m_parentNode;
        }
    }
    if (dropped != 0)
        dropArena->abandonMany(dropped);
}

Node* ContainerNode::getFirstChild() const { return m_firstChild; }

Node* ContainerNode::getLastChild() const { return lastLink(); }

bool ContainerNode::hasChildNodes() const { return m_firstChild != nullptr; }

bool ContainerNode::isChild(const SimpleNode* node) const noexcept {
    // An attribute's parent link names its owner element, but it is no child of it.
    return node != nullptr && node->m_parentNode == this && node->getNodeType() != ATTRIBUTE_NODE;
}

void ContainerNode::checkAncestry(const SimpleNode* newChild) const {
    if (newChild == this)
        throw DOMException(HIERARCHY_REQUEST_ERR);
    // A node without children cannot be an ancestor, which spares the walk for fresh nodes.
    const ContainerNode* container = newChild->asContainer();
    if (container == nullptr || container->m_firstChild == nullptr)
        return;
    for (const SimpleNode* a = m_parentNode; a != nullptr; a = a->m_parentNode) {
        if (a == newChild)
            throw DOMException(HIERARCHY_REQUEST_ERR);
    }
}

void ContainerNode::linkRun(SimpleNode* first, SimpleNode* last, SimpleNode* ref) noexcept {
    last->m_nextSibling = ref;
    if (m_firstChild == nullptr) {
        m_firstChild = first;
        first->m_previousSibling = last;
    } else if (ref == nullptr) {
        SimpleNode* oldLast = m_firstChild->m_previousSibling;
        oldLast->m_nextSibling = first;
        first->m_previousSibling = oldLast;
        m_firstChild->m_previousSibling = last;
    } else {
        // ref's previous link is its previous sibling, or the last child when ref is first.
        first->m_previousSibling = ref->m_previousSibling;
        if (ref == m_firstChild)
            m_firstChild = first;
        else
            ref->m_previousSibling->m_nextSibling = first;
        ref->m_previousSibling = last;
    }
    noteChangeOf(this);
}

void ContainerNode::unlink(SimpleNode* child) noexcept {
    unlinkFromList(m_firstChild, child);
    child->m_nextSibling = nullptr;
    child->m_previousSibling = nullptr;
    child->m_parentNode = nullptr;
    --m_childCount;
    noteChangeOf(this);
}

void ContainerNode::linkLastChild(Node* child) {
    SimpleNode* node = simple(child);
    node->addRef();
    node->m_parentNode = this;
    linkRun(node, node, nullptr);
    ++m_childCount;
}

void ContainerNode::linkBuiltChild(SimpleNode* child, Document* document) noexcept {
    child->m_parentNode = this;
    appendToList(m_firstChild, child);
    ++m_childCount;
    document->noteChange();
}

Node* ContainerNode::insertBefore(Node* newChildNode, Node* refChildNode) {
    SimpleNode* newChild = simple(newChildNode);
    SimpleNode* refChild = simple(refChildNode);
    if (newChild == nullptr)
        throw DOMException(NOT_FOUND_ERR);
    if (newChild->m_ownerDocument != governingDocument() || newChild->m_ownerDocument == nullptr)
        throw DOMException(WRONG_DOCUMENT_ERR);
    if (refChild != nullptr && !isChild(refChild))
        throw DOMException(NOT_FOUND_ERR);
    if (newChild == refChild)
        return newChildNode;
    checkAncestry(newChild);
    // An attribute's links belong to its element's list; as a child it would stand in two.
    if (newChild->getNodeType() == ATTRIBUTE_NODE)
        throw DOMException(HIERARCHY_REQUEST_ERR);

    SimpleNode* first;
    SimpleNode* last;
    std::uint32_t count = 0;
    if (newChild->getNodeType() == DOCUMENT_FRAGMENT_NODE) {
        ContainerNode* fragment = newChild->asContainer();
        first = fragment->m_firstChild;
        last = fragment->lastLink();
        count = fragment->m_childCount;
        for (SimpleNode* n = first; n != nullptr; n = n->m_nextSibling)
            n->m_parentNode = this;
        fragment->m_firstChild = nullptr;
        fragment->m_childCount = 0;
        noteChangeOf(fragment);
    } else {
        newChild->addRef();
        Holder guard{newChild};
        if (ContainerNode* oldParent = newChild->m_parentNode) {
            oldParent->removeChild(newChild);
            // Listeners of the removal may have moved things; refuse rather than corrupt.
            if (newChild->m_parentNode != nullptr || (refChild != nullptr && !isChild(refChild)))
                throw DOMException(HIERARCHY_REQUEST_ERR);
            checkAncestry(newChild);
        }
        guard.object = nullptr;
        newChild->m_parentNode = this;
        first = last = newChild;
        count = 1;
    }
    if (first != nullptr) {
        linkRun(first, last, refChild);
        m_childCount += count;
    }

    if (eventsOn() && governingDocument()->mayHaveListeners()) {
        std::vector<SimpleNode*> run;
        for (SimpleNode* n = first; n != nullptr; n = n->m_nextSibling) {
            run.push_back(n);
            if (n == last)
                break;
        }
        for (SimpleNode* n : run) {
            fireMutation(n, kDOMNodeInserted, true, this);
            fireMutation(n, kDOMNodeInsertedIntoDocument, false, nullptr);
        }
        fireMutation(this, kDOMSubtreeModified, true, nullptr);
    }
    return newChildNode;
}

Node* ContainerNode::appendChild(Node* newChild) { return insertBefore(newChild, nullptr); }

Node* ContainerNode::removeChild(Node* oldChildNode) {
    SimpleNode* oldChild = simple(oldChildNode);
    if (!isChild(oldChild))
        throw DOMException(NOT_FOUND_ERR);
    if (eventsOn()) {
        fireMutation(oldChild, kDOMNodeRemoved, true, this);
        fireMutation(oldChild, kDOMNodeRemovedFromDocument, false, nullptr);
        if (!isChild(oldChild))  // a listener took it out already
            return oldChildNode;
    }
    // The pool takes the link's reference before the link goes: when the pool cannot grow, the
    // child stays where it was instead of leaving the tree with nobody holding it.
    oldChild->autorelease(nullptr);
    unlink(oldChild);
    if (eventsOn())
        fireMutation(this, kDOMSubtreeModified, true, nullptr);
    return oldChildNode;
}

Node* ContainerNode::replaceChild(Node* newChildNode, Node* oldChildNode) {
    SimpleNode* newChild = simple(newChildNode);
    SimpleNode* oldChild = simple(oldChildNode);
    if (newChild == nullptr)
        throw DOMException(NOT_FOUND_ERR);
    if (newChild->m_ownerDocument != governingDocument() || newChild->m_ownerDocument == nullptr)
        throw DOMException(WRONG_DOCUMENT_ERR);
    if (!isChild(oldChild))
        throw DOMException(NOT_FOUND_ERR);
    if (newChild == oldChild)
        return newChildNode;
    checkAncestry(newChild);
    if (newChild->getNodeType() == ATTRIBUTE_NODE)
        throw DOMException(HIERARCHY_REQUEST_ERR);

    if (newChild->getNodeType() == DOCUMENT_FRAGMENT_NODE) {
        insertBefore(newChild, oldChild);
        removeChild(oldChild);
        if (eventsOn())
            fireMutation(this, kDOMSubtreeModified, true, nullptr);
        return oldChildNode;
    }

    if (ContainerNode* oldParent = newChild->m_parentNode) {
        oldParent->removeChild(newChild);
        if (newChild->m_parentNode != nullptr)
            throw DOMException(HIERARCHY_REQUEST_ERR);
        checkAncestry(newChild);
    }
    if (!isChild(oldChild))
        throw DOMException(NOT_FOUND_ERR);
    const bool events = eventsOn();
    if (events) {
        fireMutation(oldChild, kDOMNodeRemoved, true, this);
        fireMutation(oldChild, kDOMNodeRemovedFromDocument, false, nullptr);
        if (!isChild(oldChild) || newChild->m_parentNode != nullptr)
            throw DOMException(NOT_FOUND_ERR);
        // A listener may have put this node below newChild; linking it then makes a cycle.
        checkAncestry(newChild);
    }
    // The pool takes oldChild's reference first, so a pool that cannot grow changes nothing.
    oldChild->autorelease(nullptr);
    // newChild takes oldChild's place in the chain, and with it the link's reference.
    SimpleNode* previous = oldChild->m_previousSibling;  // the last child when oldChild is first
    SimpleNode* next = oldChild->m_nextSibling;
    newChild->m_nextSibling = next;
    newChild->m_parentNode = this;
    if (oldChild == m_firstChild) {
        m_firstChild = newChild;
        newChild->m_previousSibling = next != nullptr ? previous : newChild;
    } else {
        previous->m_nextSibling = newChild;
        newChild->m_previousSibling = previous;
    }
    if (next != nullptr)
        next->m_previousSibling = newChild;
    else
        m_firstChild->m_previousSibling = newChild;
    oldChild->m_nextSibling = nullptr;
    oldChild->m_previousSibling = nullptr;
    oldChild->m_parentNode = nullptr;
    noteChangeOf(this);
    {
        // The link holds its reference from the end of the insertion events on, also when
        // building an event runs out of memory.
        struct LinkReference {
            SimpleNode* child;
            ~LinkReference() { child->addRef(); }
        } linkReference{newChild};
        if (eventsOn()) {
            fireMutation(newChild, kDOMNodeInserted, true, this);
            fireMutation(newChild, kDOMNodeInsertedIntoDocument, false, nullptr);
        }
    }
    if (eventsOn())
        fireMutation(this, kDOMSubtreeModified, true, nullptr);
    return oldChildNode;
}

void ContainerNode::setOwnerDocument(Document* document) {
    noteChangeOf(this);
    if (document != nullptr)
        document->noteChange();
    // Pre-order sets the documents; post-order re-registers element names, so each element's
    // children come first, then its attributes, then the element itself.
    SimpleNode* node = this;
    for (;;) {
        node->setOwnerLink(document);
        ContainerNode* container = node->asContainer();
        if (container != nullptr && container->m_firstChild != nullptr) {
            node = container->m_firstChild;
            continue;
        }
        for (;;) {
            if (node->getNodeType() == ELEMENT_NODE)
                static_cast<Element*>(node)->rebindNames(document);
            if (node == this)
                return;
            if (node->m_nextSibling != nullptr) {
                node = node->m_nextSibling;
                break;
            }
            node = node->m_parentNode;
        }
    }
}

void ContainerNode::cloneChildrenInto(ContainerNode* copy) const {
    // Walks this subtree in document order beside the copy, one level of the copy per level of
    // the source, with no recursion.
    const SimpleNode* source = m_firstChild;
    ContainerNode* target = copy;
    while (source != nullptr) {
        Node* childCopy;
        const bool descend = source->getNodeType() == ELEMENT_NODE;
        if (descend)
            childCopy = source->cloneNode(false);  // the element with its attributes
        else
            childCopy = source->cloneNode(true);
        Holder guard{childCopy};
        target->linkLastChild(childCopy);
        const ContainerNode* sourceContainer = source->asContainer();
        if (descend && sourceContainer->m_firstChild != nullptr) {
            target = simple(childCopy)->asContainer();
            source = sourceContainer->m_firstChild;
            continue;
        }
        while (source != nullptr && source->m_nextSibling == nullptr) {
            source = source->m_parentNode;
            if (source == this) {
                source = nullptr;
                break;
            }
            target = target->m_parentNode;
        }
        if (source != nullptr)
            source = source->m_nextSibling;
    }
}

}  // namespace Tessel::XML
