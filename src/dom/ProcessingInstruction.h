// dom/ProcessingInstruction.h
#pragma once

#include <string>

#include "dom/SimpleNode.h"

namespace Tessel::XML {

// Changes of a processing instruction fire no mutation event.
class ProcessingInstruction : public SimpleNode {
public:
    ProcessingInstruction(Document* ownerDocument, std::string target, std::string data)
        : SimpleNode(ownerDocument), m_target(std::move(target)), m_data(std::move(data)) {
        // SimpleNode::droppableSlots has no branch for this kind, so a last release runs the
        // destructor, which the two string members need.
        addHandleKind(kProcessingInstructionHandle);
        // The same constant getNodeType returns; keep the two in step.
        setNodeTypeTag(PROCESSING_INSTRUCTION_NODE);
    }

    const std::string& getNodeName() const override;  // the target
    const std::string& getNodeValue() const override;
    void setNodeValue(const std::string& value) override;
    unsigned short getNodeType() const override;
    // deep has no effect, as there are no children to copy.
    Node* cloneNode(bool deep) const override;

    virtual const std::string& getTarget() const;
    virtual const std::string& getData() const;
    virtual void setData(const std::string& data);

private:
    // Has no setter: a different target takes a new node.
    std::string m_target;
    std::string m_data;
};

}  // namespace Tessel::XML
