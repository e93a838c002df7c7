// sax/CNamespaceHandler.h
#pragma once

#include <string>

namespace Tessel::XML {

// SAX1 namespace scopes. The default namespace has the empty prefix; an undeclaration
// (xmlns="") has the empty uri. Starts precede the element's startElement, ends follow its
// endElement.
class CNamespaceHandler {
public:
    virtual void startPrefixMapping(const std::string& prefix, const std::string& uri) = 0;
    virtual void endPrefixMapping(const std::string& prefix) = 0;
    virtual ~CNamespaceHandler() = default;
};

}  // namespace Tessel::XML
