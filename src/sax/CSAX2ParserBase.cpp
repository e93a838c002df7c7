// sax/CSAX2ParserBase.cpp
#include "sax/CSAX2ParserBase.h"

#include <cstring>

#include "sax/CAttributesImpl.h"
#include "sax/CContentHandler.h"
#include "sax/CDTDHandler.h"
#include "sax/CDefaultHandler.h"
#include "sax/CEntityResolverImp.h"
#include "sax/CErrorHandler.h"
#include "sax/CInputSource.h"
#include "sax/CLexicalHandler.h"

namespace Tessel::XML {

namespace {

std::string orEmpty(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

CSAX2ParserBase::CSAX2ParserBase(const char* encoding) : CXMLParserBase(encoding) {
    setNamespaces(false);
}

CSAX2ParserBase::~CSAX2ParserBase() = default;

void CSAX2ParserBase::setExternalParameterEntities(bool enabled) {
    m_externalParameterEntities = enabled;
    setParamEntityParsing(enabled ? 2 : 0);
}

void CSAX2ParserBase::parseByteStream(std::istream& stream) { parseDocument(stream, false); }

void CSAX2ParserBase::parseCharacterStream(std::istream& stream) { parseDocument(stream, true); }

void CSAX2ParserBase::parseDocument(std::istream& stream, bool characterStream) {
    if (m_contentHandler != nullptr) {
        m_contentHandler->setDocumentLocator(this);
        m_contentHandler->startDocument();
    }
    if (characterStream)
        CXMLParserBase::parseCharacterStream(stream);
    else
        CXMLParserBase::parseByteStream(stream);
    if (m_contentHandler != nullptr)
        m_contentHandler->endDocument();
}

std::string CSAX2ParserBase::getPublicId() const {
    return m_inputSource != nullptr ? m_inputSource->getPublicId() : std::string();
}

std::string CSAX2ParserBase::getSystemId() const {
    return m_inputSource != nullptr ? m_inputSource->getSystemId() : std::string();
}

int CSAX2ParserBase::getLineNumber() const { return CXMLParserBase::getLineNumber(); }

int CSAX2ParserBase::getColumnNumber() const { return CXMLParserBase::getColumnNumber(); }

void CSAX2ParserBase::onStartElement(const char* name, const char** attributes) {
    if (m_contentHandler == nullptr)
        return;
    const int specified = specifiedAttributes();
    CAttributesImpl& list = m_attributes;
    list.clear();
    int index = 0;
    for (const char** a = attributes; a[0] != nullptr; a += 2, ++index)
        list.appendAttribute("", "", a[0], "CDATA", a[1], index < specified);
    m_contentHandler->startElement("", "", name, list);
}

void CSAX2ParserBase::onEndElement(const char* name) {
    if (m_contentHandler != nullptr)
        m_contentHandler->endElement("", "", name);
}

void CSAX2ParserBase::onCharacterData(const char* text, int length) {
    if (m_contentHandler != nullptr)
        m_contentHandler->characters(text, 0, length);
}

void CSAX2ParserBase::onProcessingInstruction(const char* target, const char* data) {
    if (m_contentHandler != nullptr)
        m_contentHandler->processingInstruction(target, orEmpty(data));
}

void CSAX2ParserBase::onDefault(const char* text, int length) {
    if (m_defaultHandler != nullptr)
        m_defaultHandler->defaultData(text, length, 0);
}

void CSAX2ParserBase::onUnparsedEntityDecl(const char* entityName, const char*,
                                           const char* systemId, const char* publicId,
                                           const char* notationName) {
    if (m_dtdHandler == nullptr)
        return;
    const std::string publicText = orEmpty(publicId);
    m_dtdHandler->unparsedEntityDecl(entityName, publicId != nullptr ? &publicText : nullptr,
                                     orEmpty(systemId), orEmpty(notationName));
}

void CSAX2ParserBase::onNotationDecl(const char* notationName, const char*, const char* systemId,
                                     const char* publicId) {
    if (m_dtdHandler == nullptr)
        return;
    const std::string publicText = orEmpty(publicId);
    const std::string systemText = orEmpty(systemId);
    m_dtdHandler->notationDecl(notationName, publicId != nullptr ? &publicText : nullptr,
                               systemId != nullptr ? &systemText : nullptr);
}

int CSAX2ParserBase::onExternalEntityRef(const char* context, const char* base,
                                         const char* systemId, const char* publicId) {
    const bool followed =
        context != nullptr ? m_externalGeneralEntities : m_externalParameterEntities;
    if (!followed || entityDepthExceeded())
        return 0;
    return readExternalEntity(context, base, systemId, publicId, m_entityResolver,
                              m_externalGeneralEntities);
}

void CSAX2ParserBase::onComment(const char* data) {
    if (m_lexicalHandler != nullptr)
        m_lexicalHandler->comment(data, 0, static_cast<int>(std::strlen(data)));
}

void CSAX2ParserBase::onStartCdataSection() {
    if (m_lexicalHandler != nullptr)
        m_lexicalHandler->startCDATA();
}

void CSAX2ParserBase::onEndCdataSection() {
    if (m_lexicalHandler != nullptr)
        m_lexicalHandler->endCDATA();
}

void CSAX2ParserBase::onError(int code) {
    const CXMLException cause = exceptionForExpatError(code);
    const CSAXParseException error(cause.getDetail(), getPublicId(), getSystemId(), getLineNumber(),
                                   getColumnNumber(), cause);
    if (m_errorHandler == nullptr)
        throw error;
    m_errorHandler->error(error);
}

}  // namespace Tessel::XML
