// sax/CLocator.h
#pragma once

#include <string>

namespace Tessel::XML {

// Where the parser is; valid from setDocumentLocator until the parse call returns.
class CLocator {
public:
    virtual std::string getPublicId() const = 0;  // empty when the source has none
    virtual std::string getSystemId() const = 0;  // empty when the source has none
    virtual int getLineNumber() const = 0;        // counted from 1
    virtual int getColumnNumber() const = 0;      // counted from 0
    virtual ~CLocator() = default;
};

}  // namespace Tessel::XML
