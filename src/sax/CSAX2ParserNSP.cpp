// sax/CSAX2ParserNSP.cpp
#include "sax/CSAX2ParserNSP.h"

#include "sax/CAttributesImpl.h"
#include "sax/CContentHandler.h"

namespace Tessel::XML {

CSAX2ParserNSP::CSAX2ParserNSP(const char* encoding) : CSAX2ParserNS(encoding) {}

CSAX2ParserNSP::~CSAX2ParserNSP() = default;

std::string CSAX2ParserNSP::elementQName(const std::string& uri,
                                         const std::string& localName) const {
    // Only the default namespace can be bound to the empty URI (expat refuses to undeclare a
    // named prefix), so the lookup could only find the empty prefix; skipping it keeps a deep
    // document with declarations on every level linear.
    if (uri.empty())
        return localName;
    const std::string& prefix = m_namespaces.getPrefix(uri);
    return prefix.empty() ? localName : prefix + ":" + localName;
}

std::string CSAX2ParserNSP::attributeQName(const std::string& uri,
                                           const std::string& localName) const {
    // The default namespace never applies to attributes, so a namespaced attribute named
    // without a prefix would read back in no namespace; its own prefix is still in scope.
    if (uri.empty())
        return localName;
    const std::string* prefix = &m_namespaces.getPrefix(uri);
    if (prefix->empty())
        prefix = &m_namespaces.getAttributePrefix(uri);
    return prefix->empty() ? localName : *prefix + ":" + localName;
}

void CSAX2ParserNSP::onStartElement(const char* name, const char** attributes) {
    CContentHandler* handler = contentHandler();
    if (handler == nullptr)
        return;
    const int specified = specifiedAttributes();
    CAttributesImpl list;
    std::string uri;
    std::string localName;
    int index = 0;
    for (const char** a = attributes; a[0] != nullptr; a += 2, ++index) {
        splitName(a[0], uri, localName);
        list.addAttribute(uri, localName, attributeQName(uri, localName), "CDATA", a[1],
                          index < specified);
    }
    splitName(name, uri, localName);
    handler->startElement(uri, localName, elementQName(uri, localName), list);
}

void CSAX2ParserNSP::onEndElement(const char* name) {
    CContentHandler* handler = contentHandler();
    if (handler == nullptr)
        return;
    std::string uri;
    std::string localName;
    splitName(name, uri, localName);
    handler->endElement(uri, localName, elementQName(uri, localName));
}

void CSAX2ParserNSP::onStartNamespaceDecl(const char* prefix, const char* uri) {
    // One context per declaration: expat reports the starts just before the start tag and the
    // ends just after the end tag, so pushes and pops nest.
    m_namespaces.pushContext();
    m_namespaces.declarePrefix(prefix != nullptr ? prefix : "", uri != nullptr ? uri : "");
    CSAX2ParserNS::onStartNamespaceDecl(prefix, uri);
}

void CSAX2ParserNSP::onEndNamespaceDecl(const char* prefix) {
    m_namespaces.popContext();
    CSAX2ParserNS::onEndNamespaceDecl(prefix);
}

}  // namespace Tessel::XML
