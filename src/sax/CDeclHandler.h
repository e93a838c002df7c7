// sax/CDeclHandler.h
#pragma once

#include <string>

namespace Tessel::XML {

// Declarations of the document type. The readers store it but connect no expat declaration
// hook to it, so no event reaches it from this library.
class CDeclHandler {
public:
    virtual void elementDecl(const std::string& name, const std::string& model) = 0;
    virtual void attributeDecl(const std::string& elementName, const std::string& attributeName,
                               const std::string& type, const std::string& mode,
                               const std::string& value) = 0;
    virtual void externalEntityDecl(const std::string& name, const std::string* publicId,
                                    const std::string& systemId) = 0;
    virtual void internalEntityDecl(const std::string& name, const std::string& value) = 0;
    virtual ~CDeclHandler() = default;
};

}  // namespace Tessel::XML
