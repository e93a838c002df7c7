// sax/CDocumentHandler.h
#pragma once

#include <string>

namespace Tessel::XML {

class CAttributeList;
class CLocator;

// SAX1 document events. Character runs are the `length` bytes at `ch + start`, without a
// terminating NUL. endDocument follows only a parse that ends without an exception.
class CDocumentHandler {
public:
    virtual void setDocumentLocator(CLocator* locator) = 0;  // valid until parse returns
    virtual void startDocument() = 0;
    virtual void endDocument() = 0;
    virtual void startElement(const std::string& name, const CAttributeList& attributes) = 0;
    virtual void endElement(const std::string& name) = 0;
    virtual void characters(const char* ch, int start, int length) = 0;
    virtual void ignorableWhitespace(const char* ch, int start, int length) = 0;
    virtual void processingInstruction(const std::string& target, const std::string& data) = 0;
    virtual ~CDocumentHandler() = default;
};

}  // namespace Tessel::XML
