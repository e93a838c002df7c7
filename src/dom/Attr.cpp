// dom/Attr.cpp
#include "dom/Attr.h"

#include "dom/Document.h"
#include "dom/Element.h"
#include "dom/MutationEvent.h"
#include "dom/NamePool.h"

namespace Tessel::XML {

// Builds attribute nodes whose names live in a shared pool entry and whose value is the only text
// they own. The name getters read that entry, and both value setters end in setValue, which
// reports to the owner element through a mutation event. The parent link doubles as the owner
// element, so a detached attribute changes without any event.
Attr::Attr(Document* ownerDocument, const NameEntry* name, std::string value)
    : SimpleNode(ownerDocument), m_name(name), m_value(std::move(value)) {
    addHandleKind(kAttrHandle);
    setNodeTypeTag(ATTRIBUTE_NODE);
}

Attr::Attr(Document* ownerDocument, const NameEntry* name, CopiedValue value)
    : SimpleNode(ownerDocument), m_name(name), m_value(value.text) {
    addHandleKind(kAttrHandle);
    setNodeTypeTag(ATTRIBUTE_NODE);
}

const std::string& Attr::getNodeName() const { return m_name->qualifiedName; }

const std::string& Attr::getNodeValue() const { return m_value; }

void Attr::setNodeValue(const std::string& value) { setValue(value); }

unsigned short Attr::getNodeType() const { return ATTRIBUTE_NODE; }

Node* Attr::getParentNode() const { return nullptr; }

Node* Attr::getPreviousSibling() const {
    return parentLink() != nullptr ? previousLink() : nullptr;
}

// The clone may share the name entry because it belongs to the same document, hence the same pool.
// It gets no owner element.
Node* Attr::cloneNode(bool) const { return new (ownerLink()) Attr(ownerLink(), m_name, m_value); }

const std::string& Attr::getNamespaceURI() const { return m_name->namespaceURI; }

const std::string& Attr::getLocalName() const { return m_name->localName; }

void Attr::setOwnerDocument(Document* document) {
    setOwnerLink(document);
    // Name entries belong to one document's pool, so the same three strings are interned again in
    // the new one.
    m_name = document->getNamePool().intern(m_name->namespaceURI, m_name->localName,
                                            m_name->qualifiedName);
}

const std::string& Attr::getName() const { return m_name->qualifiedName; }

bool Attr::getSpecified() const { return true; }

const std::string& Attr::getValue() const { return m_value; }

void Attr::setValue(const std::string& value) {
    std::string previous = std::move(m_value);
    m_value = value;
    Element* owner = getOwnerElement();
    // An event needs an element to be fired on, so an attribute without an owner skips it.
    if (owner != nullptr && eventsOn())
        fireMutation(owner, kDOMAttrModified, true, this, previous, m_value, m_name->qualifiedName,
                     MODIFICATION);
}

Element* Attr::getOwnerElement() const {
    // Only an element's attribute list ever sets an attribute's parent link.
    return static_cast<Element*>(parentLink());
}

}  // namespace Tessel::XML
