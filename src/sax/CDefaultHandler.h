// sax/CDefaultHandler.h
#pragma once

namespace Tessel::XML {

// Receives, unchanged, the document text that no specific handler takes (the XML declaration,
// the document type declaration). data is not NUL-terminated.
class CDefaultHandler {
public:
    virtual void defaultData(const char* data, int length, int flag) = 0;  // flag is always 0
    virtual ~CDefaultHandler() = default;
};

}  // namespace Tessel::XML
