// dom/EntityReference.h
#pragma once

#include <string>

#include "dom/SimpleNode.h"

namespace Tessel::XML {

// Only a name: the reference never gets the entity's content as children.
class EntityReference : public SimpleNode {
public:
    EntityReference(Document* ownerDocument, std::string name)
        : SimpleNode(ownerDocument), m_name(std::move(name)) {}

    const std::string& getNodeName() const override;
    unsigned short getNodeType() const override;

private:
    std::string m_name;
};

}  // namespace Tessel::XML
