// dom/Notation.h
#pragma once

#include <string>

#include "dom/SimpleNode.h"

namespace Tessel::XML {

// A declared notation; loaders make it a child of the document itself.
class Notation : public SimpleNode {
public:
    Notation(Document* ownerDocument, std::string name, std::string publicId, std::string systemId)
        : SimpleNode(ownerDocument), m_name(std::move(name)), m_publicId(std::move(publicId)),
          m_systemId(std::move(systemId)) {
        addHandleKind(kNotationHandle);
    }

    const std::string& getNodeName() const override;
    unsigned short getNodeType() const override;

    virtual const std::string& getPublicId() const;
    virtual const std::string& getSystemId() const;

private:
    std::string m_name;
    std::string m_publicId;
    std::string m_systemId;
};

}  // namespace Tessel::XML
