// dom/SimpleNode.cpp
#include "dom/SimpleNode.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "dom/Attr.h"
#include "dom/CXMLException.h"
#include "dom/CharacterData.h"
#include "dom/ChildNodeList.h"
#include "dom/ContainerNode.h"
#include "dom/DOMImplementation.h"
#include "dom/Document.h"
#include "dom/Element.h"
#include "dom/MutationEvent.h"

namespace Tessel::XML {

namespace {

const std::string kNodeName = "#node";

enum class Phase { Capture, Target, Bubble };

// Calls the matching entries of node in registration order. Entries added during the calls
// wait for the next event; the index is checked against the live size, so an entry removed by
// a listener is never called through a stale position.
void callListeners(const EventListenerList* list, Event* event, Phase phase) {
    if (list == nullptr)
        return;
    const std::size_t registered = list->size();
    for (std::size_t i = 0; i < registered && i < list->size(); ++i) {
        const EventListenerEntry& entry = (*list)[i];
        if (entry.type != event->getType())
            continue;
        if (phase == Phase::Capture && !entry.useCapture)
            continue;
        if (phase == Phase::Bubble && entry.useCapture)
            continue;
        EventListener* listener = entry.listener;
        try {
            listener->handleEvent(event);
        } catch (...) {
            // A listener's failure must not undo or interrupt the change that fired the event.
        }
    }
}

// The listener lists of all nodes that have one, by node. Documents on different threads may
// reach it at once, hence the lock; made once and never destroyed, so nodes that outlive main
// still find it.
struct ListenerTable {
    std::mutex lock;
    std::unordered_map<const SimpleNode*, std::unique_ptr<EventListenerList>> lists;
};

ListenerTable& listenerTable() {
    static ListenerTable* const table = new ListenerTable;
    return *table;
}

// Releases an event on every way out of a dispatch.
struct EventHolder {
    Event* event;
    ~EventHolder() { event->release(); }
};

}  // namespace

SimpleNode::~SimpleNode() {
    if (m_nextSibling != nullptr)
        m_nextSibling->release();
    if (hasListeners())
        dropListeners();
}

std::size_t SimpleNode::droppableSlots(const SimpleNode* node, NodeArena*& arena) noexcept {
    // When the document is gone its arena goes as a whole, so a node that holds nothing
    // outside the arena, no attribute index, listener or text of its own on the heap, needs no
    // destructor: its memory simply stays with the arena.
    if (node->countReferences() != 1 || node->hasListeners())
        return 0;
    // Tested in the order of how common the kinds are in a tree.
    const std::uint32_t kinds = node->handleKinds();
    if ((kinds & kElementHandle) != 0)
        return Element::droppableSlotsOf(node, arena);
    if ((kinds & kCharacterDataHandle) != 0)
        return CharacterData::droppableSlotsOf(node, arena);
    if ((kinds & kAttrHandle) != 0)
        return Attr::droppableSlotsOf(node, arena);
    return 0;
}

void SimpleNode::releaseUnlinked(SimpleNode* node) noexcept {
    const ContainerNode* container = node->asContainer();
    if (node->countReferences() != 1 ||
        (container != nullptr && container->firstLink() != nullptr)) {
        node->release();
        return;
    }
    NodeArena* arena = nullptr;
    if (const std::size_t slots = droppableSlots(node, arena)) {
        arena->abandonMany(slots);
        return;
    }
    delete node;  // its destructor releases its attributes at most: one level deeper
}

EventListenerList* SimpleNode::listeners() const {
    if (!hasListeners())
        return nullptr;
    ListenerTable& table = listenerTable();
    const std::lock_guard<std::mutex> guard(table.lock);
    return table.lists.find(this)->second.get();
}

EventListenerList& SimpleNode::ownListeners() {
    ListenerTable& table = listenerTable();
    const std::lock_guard<std::mutex> guard(table.lock);
    std::unique_ptr<EventListenerList>& list = table.lists[this];
    if (!list) {
        try {
            list = std::make_unique<EventListenerList>();
        } catch (...) {
            table.lists.erase(this);
            throw;
        }
    }
    m_targetFlags |= kHasListenersFlag;
    return *list;
}

void SimpleNode::dropListeners() noexcept {
    std::unique_ptr<EventListenerList> list;  // destroyed outside the lock
    ListenerTable& table = listenerTable();
    const std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.lists.find(this);
    if (found != table.lists.end()) {
        list = std::move(found->second);
        table.lists.erase(found);
    }
}

ContainerNode* SimpleNode::asContainer() noexcept {
    return isContainer() ? static_cast<ContainerNode*>(this) : nullptr;
}

const ContainerNode* SimpleNode::asContainer() const noexcept {
    return isContainer() ? static_cast<const ContainerNode*>(this) : nullptr;
}

Document* SimpleNode::governingDocument() const noexcept {
    if (m_ownerDocument != nullptr)
        return m_ownerDocument;
    if (isContainer() && getNodeType() == DOCUMENT_NODE)
        return static_cast<Document*>(const_cast<SimpleNode*>(this));
    return nullptr;
}

bool SimpleNode::eventsOn() const noexcept {
    const Document* document = governingDocument();
    return document != nullptr && !document->eventsSuspended();
}

bool SimpleNode::mutationObservable() const noexcept {
    const Document* document = governingDocument();
    return document != nullptr && !document->eventsSuspended() && document->mayHaveListeners();
}

void SimpleNode::autorelease(DOMAutoReleasePool* pool) {
    if (pool == nullptr) {
        // The owner document's pool. A document has no owner: parked in its own pool it
        // would be destroyed while that pool drains, and the pool with it.
        if (m_ownerDocument == nullptr)
            throw DOMException(NOT_SUPPORTED_ERR);
        pool = &m_ownerDocument->getReleasePool();
    }
    pool->add(this);
}

void SimpleNode::addEventListener(const std::string& type, EventListener* listener,
                                  bool useCapture) {
    if (listener == nullptr)
        return;  // nothing to call; an entry would make every dispatch call through null
    ownListeners().push_back(EventListenerEntry{type, listener, useCapture});
    if (Document* document = governingDocument())
        document->noteListeners(1);
}

void SimpleNode::removeEventListener(const std::string& type, EventListener* listener,
                                     bool useCapture) {
    EventListenerList* list = listeners();
    if (list == nullptr)
        return;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->listener == listener && it->useCapture == useCapture && it->type == type) {
            list->erase(it);
            if (Document* document = governingDocument())
                document->forgetListener();
            return;
        }
    }
}

bool SimpleNode::dispatchEvent(Event* event) {
    if (const Document* document = governingDocument(); document && document->eventsSuspended())
        return true;
    if (event == nullptr || event->getType().empty())
        throw EventException(UNSPECIFIED_EVENT_TYPE_ERR);
    event->m_target = this;
    event->m_eventPhase = CAPTURING_PHASE;

    if (m_parentNode != nullptr) {
        std::vector<SimpleNode*> path;  // parent first, root last
        for (SimpleNode* a = m_parentNode; a != nullptr; a = a->m_parentNode)
            path.push_back(a);
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            SimpleNode* ancestor = *it;
            if (event->m_stopped || !ancestor->hasListeners())
                continue;
            event->m_currentTarget = ancestor;
            callListeners(ancestor->listeners(), event, Phase::Capture);
        }
    }
    if (!event->m_stopped && hasListeners()) {
        event->m_eventPhase = AT_TARGET;
        event->m_currentTarget = this;
        callListeners(listeners(), event, Phase::Target);
    }
    if (!event->m_stopped && event->m_bubbles && m_parentNode != nullptr) {
        event->m_eventPhase = BUBBLING_PHASE;
        for (SimpleNode* a = m_parentNode; a != nullptr; a = a->m_parentNode) {
            event->m_currentTarget = a;
            callListeners(a->listeners(), event, Phase::Bubble);
            if (event->m_stopped)
                break;
        }
    }
    return event->m_cancelled;
}

void SimpleNode::fireMutation(SimpleNode* target, const std::string& type, bool bubbles,
                              Node* relatedNode) {
    const Document* document = target->governingDocument();
    if (document == nullptr || document->eventsSuspended() || !document->mayHaveListeners())
        return;
    EventHolder holder{new MutationEvent(type, target, bubbles, false, relatedNode)};
    target->dispatchEvent(holder.event);
}

void SimpleNode::fireMutation(SimpleNode* target, const std::string& type, bool bubbles,
                              Node* relatedNode, const std::string& prevValue,
                              const std::string& newValue, const std::string& attrName,
                              int attrChange) {
    const Document* document = target->governingDocument();
    if (document == nullptr || document->eventsSuspended() || !document->mayHaveListeners())
        return;
    EventHolder holder{new MutationEvent(type, target, bubbles, false, relatedNode, prevValue,
                                         newValue, attrName, attrChange)};
    target->dispatchEvent(holder.event);
}

const std::string& SimpleNode::getNodeName() const { return kNodeName; }

const std::string& SimpleNode::getNodeValue() const { return emptyDOMString(); }

void SimpleNode::setNodeValue(const std::string&) { throw DOMException(NO_DATA_ALLOWED_ERR); }

Node* SimpleNode::getParentNode() const { return m_parentNode; }

ChildNodeList* SimpleNode::getChildNodes() { return new ChildNodeList(this); }

Node* SimpleNode::getFirstChild() const { return nullptr; }

Node* SimpleNode::getLastChild() const { return nullptr; }

Node* SimpleNode::getPreviousSibling() const {
    return m_parentNode != nullptr ? previousLink() : nullptr;
}

Node* SimpleNode::getNextSibling() const { return m_nextSibling; }

NamedNodeMap* SimpleNode::getAttributes() { return nullptr; }

Document* SimpleNode::getOwnerDocument() const { return m_ownerDocument; }

Node* SimpleNode::insertBefore(Node*, Node*) { throw DOMException(HIERARCHY_REQUEST_ERR); }

Node* SimpleNode::replaceChild(Node*, Node*) { throw DOMException(HIERARCHY_REQUEST_ERR); }

Node* SimpleNode::removeChild(Node*) { throw DOMException(NO_MODIFICATION_ALLOWED_ERR); }

Node* SimpleNode::appendChild(Node*) { throw DOMException(HIERARCHY_REQUEST_ERR); }

bool SimpleNode::hasChildNodes() const { return false; }

Node* SimpleNode::cloneNode(bool) const { throw DOMException(NOT_SUPPORTED_ERR); }

void SimpleNode::normalize() {}

bool SimpleNode::isSupported(const std::string& feature, const std::string& version) const {
    return DOMImplementation::getShared().hasFeature(feature, version);
}

const std::string& SimpleNode::getNamespaceURI() const { return emptyDOMString(); }

std::string SimpleNode::getPrefix() const {
    const std::string& name = getNodeName();
    const std::size_t colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon);
}

const std::string& SimpleNode::getLocalName() const { return emptyDOMString(); }

bool SimpleNode::hasAttributes() const { return false; }

void* SimpleNode::operator new(std::size_t size, Document* owner) {
    return NodeArena::allocate(size, owner != nullptr ? owner->nodeArena() : nullptr);
}

void SimpleNode::setOwnerDocument(Document* document) { setOwnerLink(document); }

void SimpleNode::setOwnerLink(Document* document) noexcept {
    m_ownerDocument = document;
    if (hasListeners() && document != nullptr)
        document->noteListeners(listeners()->size());
}

}  // namespace Tessel::XML
