// sax/CDTDHandler.h
#pragma once

#include <string>

namespace Tessel::XML {

// Declarations of the document type. A null identifier pointer means the declaration gives none.
class CDTDHandler {
public:
    virtual void notationDecl(const std::string& name, const std::string* publicId,
                              const std::string* systemId) = 0;
    virtual void unparsedEntityDecl(const std::string& name, const std::string* publicId,
                                    const std::string& systemId,
                                    const std::string& notationName) = 0;
    virtual ~CDTDHandler() = default;
};

}  // namespace Tessel::XML
