// dom/Document.cpp
#include "dom/Document.h"

#include "dom/Attr.h"
#include "dom/CDATASection.h"
#include "dom/CXMLException.h"
#include "dom/Comment.h"
#include "dom/DOMImplementation.h"
#include "dom/DocumentFragment.h"
#include "dom/DocumentType.h"
#include "dom/Element.h"
#include "dom/ElementByTagNameList.h"
#include "dom/ElementByTagNameListNS.h"
#include "dom/EntityReference.h"
#include "dom/MutationEvent.h"
#include "dom/NamePool.h"
#include "dom/ProcessingInstruction.h"
#include "dom/Text.h"

namespace Tessel::XML {

namespace {
// Builds the nodes of a document and looks after what they share. Element and attribute factories
// intern the name first, then allocate the node with the document as placement argument; tag-name
// lists and events come from plain new. The constructor adopts a document type, giveBackDoctype
// undoes that, and the destructor releases a type still held before it tears down the pools and
// detaches the arena. Nodes of other documents come in through importNode, which copies and then
// rebinds.
const std::string kDocumentName = "#document";
}  // namespace

// The document is allocated inside its own arena, so new members must not push it past the largest
// slot.
static_assert(sizeof(Document) <= NodeArena::kLargestSlot);

// The name pool and m_arena both use the arena found from this object's own address. m_doctype
// stays null until the ownership check has passed, so a refused type is left untouched with its
// old owner.
Document::Document(DocumentType* doctype, std::uint32_t namePoolSize)
    : ContainerNode(nullptr),
      m_doctype(nullptr),
      m_namePool(std::in_place, namePoolSize, NodeArena::ownerArenaOf(this)),
      m_arena(NodeArena::ownerArenaOf(this)) {
    addHandleKind(kDocumentHandle);
    // A document type held by another document would be released by both of them.
    if (doctype != nullptr && doctype->ownerLink() != nullptr)
        throw DOMException(WRONG_DOCUMENT_ERR);
    m_doctype = doctype;
    if (m_doctype != nullptr)
        m_doctype->setOwnerDocument(this);
}

// No reference count changes here: clearing m_doctype keeps the destructor from releasing the
// type, and clearing its owner lets another Document constructor accept it.
DocumentType* Document::giveBackDoctype() noexcept {
    DocumentType* doctype = m_doctype;
    m_doctype = nullptr;
    if (doctype != nullptr)
        doctype->setOwnerDocument(nullptr);
    return doctype;
}

Document::~Document() {
    if (m_doctype != nullptr)
        m_doctype->release();
    m_doctype = nullptr;
    // Names go before the pooled nodes and the children, so no node destructor may read its name
    // entry.
    m_namePool.reset();
    m_releasePool.drain();
    // The children are destroyed after this body, some only when the outermost release
    // finishes; the arena outlives them.
    if (m_arena != nullptr)
        m_arena->detach();
}

const std::string& Document::getNodeName() const { return kDocumentName; }

unsigned short Document::getNodeType() const { return DOCUMENT_NODE; }

bool Document::dispatchEvent(Event* event) {
    // Suspension is a count: after two suspendEvents calls, one resumeEvents still leaves events
    // off. No listener is called on this path.
    if (m_suspendCount != 0)
        return true;
    return ContainerNode::dispatchEvent(event);
}

Node* Document::cloneNode(bool) const { throw DOMException(NOT_SUPPORTED_ERR); }

DocumentType* Document::getDoctype() const { return m_doctype; }

DOMImplementation* Document::getImplementation() const { return &DOMImplementation::getShared(); }

Element* Document::getDocumentElement() const {
    for (SimpleNode* n = firstLink(); n != nullptr; n = n->nextLink()) {
        if (n->getNodeType() == ELEMENT_NODE)
            return static_cast<Element*>(n);
    }
    return nullptr;
}

Element* Document::createElement(const std::string& tagName) {
    // No prefix is split off here: "a:b" is interned whole, with empty namespace and local name,
    // whereas createElementNS records "b" as the local name.
    const NameEntry* name = m_namePool->intern(emptyDOMString(), emptyDOMString(), tagName);
    return new (this) Element(this, name);
}

DocumentFragment* Document::createDocumentFragment() { return new (this) DocumentFragment(this); }

Text* Document::createTextNode(const std::string& data) { return new (this) Text(this, data); }

Comment* Document::createComment(const std::string& data) { return new (this) Comment(this, data); }

CDATASection* Document::createCDATASection(const std::string& data) {
    return new (this) CDATASection(this, data);
}

ProcessingInstruction* Document::createProcessingInstruction(const std::string& target,
                                                             const std::string& data) {
    return new (this) ProcessingInstruction(this, target, data);
}

Attr* Document::createAttribute(const std::string& name) {
    const NameEntry* entry = m_namePool->intern(emptyDOMString(), emptyDOMString(), name);
    return new (this) Attr(this, entry);
}

EntityReference* Document::createEntityReference(const std::string& name) {
    return new (this) EntityReference(this, name);
}

NodeList* Document::getElementsByTagName(const std::string& tagName) {
    return new ElementByTagNameList(this, tagName);
}

Node* Document::importNode(Node* importedNode, bool deep) {
    if (importedNode == nullptr)
        throw DOMException(NOT_FOUND_ERR);
    Node* copy = importedNode->cloneNode(deep);
    // Rebinding an element interns its names in this document's pool, which can throw when full;
    // the guard then releases the copy. A throw from cloneNode comes earlier, when there is no
    // copy to release here.
    struct Guard {
        Node* copy;
        ~Guard() {
            if (copy != nullptr)
                copy->release();
        }
    } guard{copy};
    copy->setOwnerDocument(this);
    guard.copy = nullptr;
    return copy;
}

// "a:b:c" gives "b:c", "a:" gives an empty string, and "title" is returned whole.
std::string Document::localNameOf(const std::string& qualifiedName) {
    const std::size_t colon = qualifiedName.find(':');
    return colon == std::string::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

Element* Document::createElementNS(const std::string& namespaceURI,
                                   const std::string& qualifiedName) {
    const NameEntry* name =
        m_namePool->intern(namespaceURI, localNameOf(qualifiedName), qualifiedName);
    return new (this) Element(this, name);
}

Attr* Document::createAttributeNS(const std::string& namespaceURI,
                                  const std::string& qualifiedName) {
    const NameEntry* name =
        m_namePool->intern(namespaceURI, localNameOf(qualifiedName), qualifiedName);
    return new (this) Attr(this, name);
}

NodeList* Document::getElementsByTagNameNS(const std::string& namespaceURI,
                                           const std::string& localName) {
    return new ElementByTagNameListNS(this, namespaceURI, localName);
}

Element* Document::getElementById(const std::string&) { return nullptr; }

Event* Document::createEvent(const std::string& type) {
    // Checked before anything is allocated; the event is given its type alone and no link to this
    // document.
    if (!isMutationEventType(type))
        throw DOMException(NOT_SUPPORTED_ERR);
    return new MutationEvent(type);
}

}  // namespace Tessel::XML
