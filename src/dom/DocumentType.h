// dom/DocumentType.h
#pragma once

#include <string>

#include "dom/SimpleNode.h"

namespace Tessel::XML {

// Reachable only through its document's getDoctype; never a child. Made without a document
// and adopted by the document it is given to.
class DocumentType : public SimpleNode {
public:
    DocumentType(Document* ownerDocument, std::string name, std::string publicId,
                 std::string systemId)
        : SimpleNode(ownerDocument), m_name(std::move(name)), m_publicId(std::move(publicId)),
          m_systemId(std::move(systemId)) {
        addHandleKind(kDocumentTypeHandle);
    }

    const std::string& getNodeName() const override;
    unsigned short getNodeType() const override;

    virtual const std::string& getName() const;
    // New DeclMaps over the document's children of type 6 (always empty) and 12.
    virtual NamedNodeMap* getEntities();
    virtual NamedNodeMap* getNotations();
    virtual const std::string& getPublicId() const;
    virtual const std::string& getSystemId() const;
    virtual const std::string& getInternalSubset() const;  // always empty

private:
    std::string m_name;
    std::string m_publicId;
    std::string m_systemId;
};

}  // namespace Tessel::XML
