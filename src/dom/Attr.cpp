// dom/Attr.cpp
#include "dom/Attr.h"

#include "dom/Document.h"
#include "dom/Element.h"
#include "dom/MutationEvent.h"
#include "dom/NamePool.h"

namespace Tessel::XML {

Attr::Attr(Document* ownerDocument, const NameEntry* name, std::string value)
    : SimpleNode(ownerDocument), m_name(name) {
    new (&m_storage.string) std::string(std::move(value));
    addHandleKind(kAttrHandle);
}

Attr::Attr(Document* ownerDocument, const NameEntry* name, ArenaText value) noexcept
    : SimpleNode(ownerDocument), m_name(name) {
    m_storage.arena = value;
    setTextInArena(true);
    addHandleKind(kAttrHandle);
}

Attr::~Attr() {
    if (!textInArena())
        m_storage.string.~basic_string();
}

std::string& Attr::value() const {
    if (textInArena()) {
        // Made aside first: if that fails, the attribute still has its arena copy.
        std::string made(m_storage.arena.text, m_storage.arena.length);
        new (&m_storage.string) std::string(std::move(made));
        setTextInArena(false);
    }
    return m_storage.string;
}

const std::string& Attr::getNodeName() const { return m_name->qualifiedName; }

const std::string& Attr::getNodeValue() const { return value(); }

void Attr::setNodeValue(const std::string& value) { setValue(value); }

unsigned short Attr::getNodeType() const { return ATTRIBUTE_NODE; }

Node* Attr::getParentNode() const { return nullptr; }

Node* Attr::getPreviousSibling() const {
    return parentLink() != nullptr ? previousLink() : nullptr;
}

Node* Attr::cloneNode(bool) const {
    return new (ownerLink()) Attr(ownerLink(), m_name, std::string(valueView()));
}

const std::string& Attr::getNamespaceURI() const { return m_name->namespaceURI; }

const std::string& Attr::getLocalName() const { return m_name->localName; }

void Attr::setOwnerDocument(Document* document) {
    setOwnerLink(document);
    m_name = document->getNamePool().intern(m_name->namespaceURI, m_name->localName,
                                            m_name->qualifiedName);
}

const std::string& Attr::getName() const { return m_name->qualifiedName; }

bool Attr::getSpecified() const { return true; }

const std::string& Attr::getValue() const { return value(); }

void Attr::setValue(const std::string& newValue) {
    std::string& stored = value();
    std::string previous = std::move(stored);
    stored = newValue;
    Element* owner = getOwnerElement();
    if (owner != nullptr && eventsOn())
        fireMutation(owner, kDOMAttrModified, true, this, previous, stored, m_name->qualifiedName,
                     MODIFICATION);
}

Element* Attr::getOwnerElement() const {
    // Only an element's attribute list ever sets an attribute's parent link.
    return static_cast<Element*>(parentLink());
}

}  // namespace Tessel::XML
