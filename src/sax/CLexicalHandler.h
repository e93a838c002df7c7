// sax/CLexicalHandler.h
#pragma once

#include <string>

namespace Tessel::XML {

// Lexical events. Absent DTD identifiers are empty strings; a comment arrives as the
// `length` bytes at `ch + start`, without delimiters and without a terminating NUL.
class CLexicalHandler {
public:
    virtual void startDTD(const std::string& name, const std::string& publicId,
                          const std::string& systemId) = 0;
    virtual void endDTD() = 0;
    virtual void startEntity(const std::string& name) = 0;
    virtual void endEntity(const std::string& name) = 0;
    virtual void startCDATA() = 0;  // the section's text follows through characters
    virtual void endCDATA() = 0;
    virtual void comment(const char* ch, int start, int length) = 0;
    virtual ~CLexicalHandler() = default;
};

}  // namespace Tessel::XML
