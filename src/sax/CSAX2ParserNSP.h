// sax/CSAX2ParserNSP.h
#pragma once

#include <string>

#include "sax/CNamespaceSupport.h"
#include "sax/CSAX2ParserNS.h"

namespace Tessel::XML {

// The SAX2 parser with namespace processing that also reports qualified names, rebuilt from the
// prefixes in scope: the prefix found for the URI, not necessarily the one written.
class CSAX2ParserNSP : public CSAX2ParserNS {
public:
    explicit CSAX2ParserNSP(const char* encoding);
    ~CSAX2ParserNSP() override;

    void onStartElement(const char* name, const char** attributes) override;
    void onEndElement(const char* name) override;
    void onStartNamespaceDecl(const char* prefix, const char* uri) override;
    void onEndNamespaceDecl(const char* prefix) override;

private:
    std::string elementQName(const std::string& uri, const std::string& localName) const;
    std::string attributeQName(const std::string& uri, const std::string& localName) const;

    CNamespaceSupport m_namespaces;
};

}  // namespace Tessel::XML
