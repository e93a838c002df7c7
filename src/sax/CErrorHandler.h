// sax/CErrorHandler.h
#pragma once

#include "dom/CXMLException.h"

namespace Tessel::XML {

// Receives parse errors instead of having them thrown. The exception is valid only during the
// call. The parsers report every expat error through error(); when it returns, parsing goes on.
class CErrorHandler {
public:
    virtual void warning(const CSAXParseException& exception) = 0;
    virtual void error(const CSAXParseException& exception) = 0;
    virtual void fatalError(const CSAXParseException& exception) = 0;
    virtual ~CErrorHandler() = default;
};

}  // namespace Tessel::XML
