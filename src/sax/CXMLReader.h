// sax/CXMLReader.h
#pragma once

#include <string>

namespace Tessel::XML {

class CContentHandler;
class CDTDHandler;
class CEntityResolver;
class CErrorHandler;
class CInputSource;

// The SAX2 reader. Handlers are not owned; the getters return exactly what the setters stored
// (null before any call). Refused features and properties throw CSAXNotSupportedException or
// CSAXNotRecognizedException and change nothing.
class CXMLReader {
public:
    virtual void setEntityResolver(CEntityResolver* resolver) = 0;
    virtual void setDTDHandler(CDTDHandler* handler) = 0;
    virtual void setContentHandler(CContentHandler* handler) = 0;
    virtual void setErrorHandler(CErrorHandler* handler) = 0;
    virtual CEntityResolver* getEntityResolver() = 0;
    virtual CDTDHandler* getDTDHandler() = 0;
    virtual CContentHandler* getContentHandler() = 0;
    virtual CErrorHandler* getErrorHandler() = 0;
    virtual void setFeature(const std::string& name, bool value) = 0;
    virtual bool getFeature(const std::string& name) = 0;
    // Handler-valued properties. Pass the handler converted to its interface type first
    // (static_cast<CLexicalHandler*>(h)), since the reader casts the pointer back to it.
    virtual void setProperty(const std::string& name, void* value) = 0;
    virtual void setProperty(const std::string& name, const std::string& value) = 0;
    // The handler of a handler-valued property, or the NUL-terminated text of a text-valued one.
    virtual void* getProperty(const std::string& name) = 0;
    virtual void parse(const std::string& systemId) = 0;  // the file of that name
    virtual void parse(CInputSource& source) = 0;  // the caller keeps the source and its streams
    virtual ~CXMLReader() = default;
};

}  // namespace Tessel::XML
