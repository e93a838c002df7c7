// dom/Notation.cpp
#include "dom/Notation.h"

namespace Tessel::XML {

// The getters return references to strings set once at construction, valid only while this
// notation lives.
const std::string& Notation::getNodeName() const { return m_name; }

unsigned short Notation::getNodeType() const { return NOTATION_NODE; }

const std::string& Notation::getPublicId() const { return m_publicId; }

const std::string& Notation::getSystemId() const { return m_systemId; }

}  // namespace Tessel::XML
