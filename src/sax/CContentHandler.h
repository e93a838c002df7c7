// sax/CContentHandler.h
#pragma once

#include <string>

namespace Tessel::XML {

class CAttributes;
class CLocator;

// SAX2 document events; the first eight operations mirror CDocumentHandler with the element
// events widened. Without namespace processing uri and localName are empty and qName is the
// name as written; with it qName is filled only when prefixes are reported.
class CContentHandler {
public:
    virtual void setDocumentLocator(CLocator* locator) = 0;  // valid until parse returns
    virtual void startDocument() = 0;
    virtual void endDocument() = 0;  // only after a parse that ends without an exception
    virtual void startElement(const std::string& uri, const std::string& localName,
                              const std::string& qName, const CAttributes& attributes) = 0;
    virtual void endElement(const std::string& uri, const std::string& localName,
                            const std::string& qName) = 0;
    virtual void characters(const char* ch, int start, int length) = 0;
    virtual void ignorableWhitespace(const char* ch, int start, int length) = 0;
    virtual void processingInstruction(const std::string& target, const std::string& data) = 0;
    virtual void startPrefixMapping(const std::string& prefix, const std::string& uri) = 0;
    virtual void endPrefixMapping(const std::string& prefix) = 0;
    virtual void skippedEntity(const std::string& name) = 0;
    virtual ~CContentHandler() = default;
};

}  // namespace Tessel::XML
