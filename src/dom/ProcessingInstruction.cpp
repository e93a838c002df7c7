// dom/ProcessingInstruction.cpp
#include "dom/ProcessingInstruction.h"

namespace Tessel::XML {

const std::string& ProcessingInstruction::getNodeName() const { return m_target; }

const std::string& ProcessingInstruction::getNodeValue() const { return m_data; }

// Goes through the virtual setData, so an override there also governs writes made through the Node
// interface.
void ProcessingInstruction::setNodeValue(const std::string& value) { setData(value); }

unsigned short ProcessingInstruction::getNodeType() const { return PROCESSING_INSTRUCTION_NODE; }

Node* ProcessingInstruction::cloneNode(bool) const {
    // The copy is allocated in the owner's arena, or on the heap when the owner is null. It starts
    // without parent, siblings or listeners.
    return new (ownerLink()) ProcessingInstruction(ownerLink(), m_target, m_data);
}

const std::string& ProcessingInstruction::getTarget() const { return m_target; }

const std::string& ProcessingInstruction::getData() const { return m_data; }

void ProcessingInstruction::setData(const std::string& data) { m_data = data; }

}  // namespace Tessel::XML
