// sax/CParser.h
#pragma once

#include <string>

namespace Tessel::XML {

class CDocumentHandler;
class CDTDHandler;
class CEntityResolver;
class CErrorHandler;
class CInputSource;

// The SAX1 parser. Handlers are not owned; null means none, and without an error handler
// parse errors are thrown instead of reported.
class CParser {
public:
    virtual void setLocale(void* locale) = 0;  // accepted and ignored
    virtual void setEntityResolver(CEntityResolver* resolver) = 0;
    virtual void setDTDHandler(CDTDHandler* handler) = 0;
    virtual void setDocumentHandler(CDocumentHandler* handler) = 0;
    virtual void setErrorHandler(CErrorHandler* handler) = 0;
    virtual void parse(const std::string& systemId) = 0;  // the file of that name
    virtual void parse(CInputSource& source) = 0;  // the caller keeps the source and its streams
    virtual ~CParser() = default;
};

}  // namespace Tessel::XML
