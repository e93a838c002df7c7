// sax/CSAX2ParserNS.cpp
#include "sax/CSAX2ParserNS.h"

#include <cstring>

#include "sax/CAttributesImpl.h"
#include "sax/CContentHandler.h"

namespace Tessel::XML {

namespace {

constexpr char kSeparator = '\t';

}  // namespace

CSAX2ParserNS::CSAX2ParserNS(const char* encoding) : CSAX2ParserBase(encoding) {
    setNamespaces(true);
    setNamespaceSeparator(kSeparator);
}

void CSAX2ParserNS::splitName(const char* name, std::string& uri, std::string& localName) {
    const char* tab = std::strchr(name, kSeparator);
    if (tab == nullptr) {
        uri.clear();
        localName.assign(name);
    } else {
        uri.assign(name, tab);
        localName.assign(tab + 1);
    }
}

void CSAX2ParserNS::onStartElement(const char* name, const char** attributes) {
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
        list.addAttribute(uri, localName, "", "CDATA", a[1], index < specified);
    }
    splitName(name, uri, localName);
    handler->startElement(uri, localName, "", list);
}

void CSAX2ParserNS::onEndElement(const char* name) {
    CContentHandler* handler = contentHandler();
    if (handler == nullptr)
        return;
    std::string uri;
    std::string localName;
    splitName(name, uri, localName);
    handler->endElement(uri, localName, "");
}

void CSAX2ParserNS::onStartNamespaceDecl(const char* prefix, const char* uri) {
    if (CContentHandler* handler = contentHandler())
        handler->startPrefixMapping(prefix != nullptr ? prefix : "", uri != nullptr ? uri : "");
}

void CSAX2ParserNS::onEndNamespaceDecl(const char* prefix) {
    if (CContentHandler* handler = contentHandler())
        handler->endPrefixMapping(prefix != nullptr ? prefix : "");
}

}  // namespace Tessel::XML
