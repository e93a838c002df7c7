// dom/DocumentType.cpp
#include "dom/DocumentType.h"

#include "dom/DeclMap.h"

namespace Tessel::XML {

// Returns the stored name and identifiers, and builds a new map of entities or notations on
// request.
const std::string& DocumentType::getNodeName() const { return m_name; }

unsigned short DocumentType::getNodeType() const { return DOCUMENT_TYPE_NODE; }

const std::string& DocumentType::getName() const { return m_name; }

// The map keeps the owner as it is now: one made before a document adopts the type stays empty
// afterwards.
NamedNodeMap* DocumentType::getEntities() { return new DeclMap(ownerLink(), ENTITY_NODE); }

NamedNodeMap* DocumentType::getNotations() { return new DeclMap(ownerLink(), NOTATION_NODE); }

const std::string& DocumentType::getPublicId() const { return m_publicId; }

const std::string& DocumentType::getSystemId() const { return m_systemId; }

const std::string& DocumentType::getInternalSubset() const { return emptyDOMString(); }

}  // namespace Tessel::XML
