// dom/EntityReference.cpp
#include "dom/EntityReference.h"

namespace Tessel::XML {

// Reports the stored name and a fixed node type for an entity reference.
const std::string& EntityReference::getNodeName() const { return m_name; }

unsigned short EntityReference::getNodeType() const { return ENTITY_REFERENCE_NODE; }

}  // namespace Tessel::XML
