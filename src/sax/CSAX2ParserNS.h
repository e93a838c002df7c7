// sax/CSAX2ParserNS.h
#pragma once

#include <string>

#include "sax/CSAX2ParserBase.h"

namespace Tessel::XML {

// The SAX2 parser with namespace processing: names are reported as URI and local name with an
// empty qualified name, and declarations become prefix-mapping events instead of attributes.
class CSAX2ParserNS : public CSAX2ParserBase {
public:
    explicit CSAX2ParserNS(const char* encoding);

    void onStartElement(const char* name, const char** attributes) override;
    void onEndElement(const char* name) override;
    void onStartNamespaceDecl(const char* prefix, const char* uri) override;
    void onEndNamespaceDecl(const char* prefix) override;

    // Expat's "uri TAB localName", or a bare local name without namespace.
    static void splitName(const char* name, std::string& uri, std::string& localName);
};

}  // namespace Tessel::XML
