// sax/CSAXParserBase.cpp
#include "sax/CSAXParserBase.h"

#include <cstring>

#include "sax/CAttributeListImp.h"
#include "sax/CDTDHandler.h"
#include "sax/CDefaultHandler.h"
#include "sax/CDocumentHandler.h"
#include "sax/CEntityResolverImp.h"
#include "sax/CErrorHandler.h"
#include "sax/CInputSource.h"
#include "sax/CLexicalHandler.h"
#include "sax/CNamespaceHandler.h"

namespace Tessel::XML {

namespace {

std::string orEmpty(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

// Calls report with name as a string: a short one fits a string made on the stack without an
// allocation, a long one reuses the storage of buffer instead of allocating per tag.
template <typename Report>
void withName(const char* name, std::string& buffer, Report&& report) {
    const std::size_t length = std::strlen(name);
    if (length < 16) {
        report(std::string(name, length));
        return;
    }
    buffer.clear();  // then append: cheaper than assign, which allows for aliasing
    buffer.append(name, length);
    report(buffer);
}

}  // namespace

CSAXParserBase::CSAXParserBase(const char* encoding) : CXMLParserBase(encoding) {}

void CSAXParserBase::parseByteStream(std::istream& stream) { parseDocument(stream, false); }

void CSAXParserBase::parseCharacterStream(std::istream& stream) { parseDocument(stream, true); }

void CSAXParserBase::parseDocument(std::istream& stream, bool characterStream) {
    if (m_documentHandler != nullptr) {
        m_documentHandler->setDocumentLocator(this);
        m_documentHandler->startDocument();
    }
    if (characterStream)
        CXMLParserBase::parseCharacterStream(stream);
    else
        CXMLParserBase::parseByteStream(stream);
    if (m_documentHandler != nullptr)
        m_documentHandler->endDocument();
}

std::string CSAXParserBase::getPublicId() const {
    return m_inputSource != nullptr ? m_inputSource->getPublicId() : std::string();
}

std::string CSAXParserBase::getSystemId() const {
    return m_inputSource != nullptr ? m_inputSource->getSystemId() : std::string();
}

int CSAXParserBase::getLineNumber() const { return CXMLParserBase::getLineNumber(); }

int CSAXParserBase::getColumnNumber() const { return CXMLParserBase::getColumnNumber(); }

void CSAXParserBase::onStartElement(const char* name, const char** attributes) {
    if (m_expatContentHandler != nullptr)
        m_expatContentHandler->startTag(name, attributes);
    else if (m_documentHandler != nullptr)
        reportStartElement(name, attributes);
}

void CSAXParserBase::onEndElement(const char* name) {
    if (m_expatContentHandler != nullptr)
        m_expatContentHandler->endTag(name);
    else if (m_documentHandler != nullptr)
        reportEndElement(name);
}

void CSAXParserBase::reportStartElement(const char* name, const char** attributes) {
    CAttributeListImp& list = m_attributes;
    list.clear();
    for (const char** a = attributes; a[0] != nullptr; a += 2)
        list.appendAttribute(a[0], "CDATA", a[1]);
    withName(name, m_name,
             [&](const std::string& text) { m_documentHandler->startElement(text, list); });
}

void CSAXParserBase::reportEndElement(const char* name) {
    withName(name, m_name, [&](const std::string& text) { m_documentHandler->endElement(text); });
}

void CSAXParserBase::onCharacterData(const char* text, int length) {
    if (m_expatContentHandler != nullptr)
        m_expatContentHandler->characterData(text, length);
    else if (m_documentHandler != nullptr)
        m_documentHandler->characters(text, 0, length);
}

void CSAXParserBase::onProcessingInstruction(const char* target, const char* data) {
    if (m_documentHandler != nullptr)
        m_documentHandler->processingInstruction(target, orEmpty(data));
}

void CSAXParserBase::onDefault(const char* text, int length) {
    if (m_defaultHandler != nullptr)
        m_defaultHandler->defaultData(text, length, 0);
}

void CSAXParserBase::onUnparsedEntityDecl(const char* entityName, const char*, const char* systemId,
                                          const char* publicId, const char* notationName) {
    if (m_dtdHandler == nullptr)
        return;
    const std::string publicText = orEmpty(publicId);
    m_dtdHandler->unparsedEntityDecl(entityName, publicId != nullptr ? &publicText : nullptr,
                                     orEmpty(systemId), orEmpty(notationName));
}

void CSAXParserBase::onNotationDecl(const char* notationName, const char*, const char* systemId,
                                    const char* publicId) {
    if (m_dtdHandler == nullptr)
        return;
    const std::string publicText = orEmpty(publicId);
    const std::string systemText = orEmpty(systemId);
    m_dtdHandler->notationDecl(notationName, publicId != nullptr ? &publicText : nullptr,
                               systemId != nullptr ? &systemText : nullptr);
}

int CSAXParserBase::onExternalEntityRef(const char* context, const char* base, const char* systemId,
                                        const char* publicId) {
    if (entityDepthExceeded())
        return 0;
    return readExternalEntity(context, base, systemId, publicId, m_entityResolver,
                              m_externalEntities);
}

void CSAXParserBase::onComment(const char* data) {
    if (m_lexicalHandler != nullptr)
        m_lexicalHandler->comment(data, 0, static_cast<int>(std::strlen(data)));
}

void CSAXParserBase::onStartCdataSection() {
    if (m_lexicalHandler != nullptr)
        m_lexicalHandler->startCDATA();
}

void CSAXParserBase::onEndCdataSection() {
    if (m_lexicalHandler != nullptr)
        m_lexicalHandler->endCDATA();
}

void CSAXParserBase::onStartNamespaceDecl(const char* prefix, const char* uri) {
    if (m_expatContentHandler != nullptr)
        m_expatContentHandler->startNamespace(prefix, uri);
    else if (m_namespaceHandler != nullptr)
        m_namespaceHandler->startPrefixMapping(orEmpty(prefix), orEmpty(uri));
}

void CSAXParserBase::onEndNamespaceDecl(const char* prefix) {
    if (m_expatContentHandler != nullptr)
        m_expatContentHandler->endNamespace(prefix);
    else if (m_namespaceHandler != nullptr)
        m_namespaceHandler->endPrefixMapping(orEmpty(prefix));
}

void CSAXParserBase::onError(int code) {
    const CXMLException cause = exceptionForExpatError(code);
    const CSAXParseException error(cause.getDetail(), getPublicId(), getSystemId(), getLineNumber(),
                                   getColumnNumber(), cause);
    if (m_errorHandler == nullptr)
        throw error;
    m_errorHandler->error(error);
}

}  // namespace Tessel::XML
