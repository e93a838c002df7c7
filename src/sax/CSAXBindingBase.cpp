// sax/CSAXBindingBase.cpp
#include "sax/CSAXBindingBase.h"

#include <cstring>

#include "sax/CDTDHandler.h"
#include "sax/CDefaultHandler.h"
#include "sax/CErrorHandler.h"
#include "sax/CInputSource.h"
#include "sax/CLexicalHandler.h"

namespace Tessel::XML {

// Puts document start and end events around the parse loop of CXMLParserBase and hands expat's
// declaration, comment, CDATA and default events to borrowed handlers. Each parse entry point
// reports the start, runs the base's loop and reports the end, so an exception from the loop skips
// the end event. An event whose handler is null is dropped, but an error without a handler is
// thrown. The locator methods supply the identifiers and position that errors carry.
void CSAXBindingBase::parseByteStream(std::istream& stream) { parseDocument(stream, false); }

void CSAXBindingBase::parseCharacterStream(std::istream& stream) { parseDocument(stream, true); }

// The base's methods are named with their class because a plain call would reach the overrides
// above and recurse without end.
void CSAXBindingBase::parseDocument(std::istream& stream, bool characterStream) {
    reportDocumentStart();
    if (characterStream)
        CXMLParserBase::parseCharacterStream(stream);
    else
        CXMLParserBase::parseByteStream(stream);
    reportDocumentEnd();
}

void CSAXBindingBase::parseText(const char* text) {
    reportDocumentStart();
    CXMLParserBase::parseText(text);
    reportDocumentEnd();
}

void CSAXBindingBase::parseFile(std::istream& file) {
    reportDocumentStart();
    CXMLParserBase::parseFile(file);
    reportDocumentEnd();
}

std::string CSAXBindingBase::getPublicId() const {
    return m_inputSource != nullptr ? m_inputSource->getPublicId() : std::string();
}

std::string CSAXBindingBase::getSystemId() const {
    return m_inputSource != nullptr ? m_inputSource->getSystemId() : std::string();
}

int CSAXBindingBase::getLineNumber() const { return CXMLParserBase::getLineNumber(); }

int CSAXBindingBase::getColumnNumber() const { return CXMLParserBase::getColumnNumber(); }

void CSAXBindingBase::onDefault(const char* text, int length) {
    if (m_defaultHandler != nullptr)
        m_defaultHandler->defaultData(text, length, 0);
}

// A missing public identifier reaches the handler as a null pointer, a missing system identifier
// as an empty string. The pointer refers to a local string, so it is valid only during the call.
void CSAXBindingBase::onUnparsedEntityDecl(const char* entityName, const char*,
                                           const char* systemId, const char* publicId,
                                           const char* notationName) {
    if (m_dtdHandler == nullptr)
        return;
    const std::string publicText = orEmpty(publicId);
    m_dtdHandler->unparsedEntityDecl(entityName, publicId != nullptr ? &publicText : nullptr,
                                     orEmpty(systemId), orEmpty(notationName));
}

// Here both identifiers may be missing: a notation declared with only PUBLIC "p" gives a pointer
// to "p" and a null system identifier.
void CSAXBindingBase::onNotationDecl(const char* notationName, const char*, const char* systemId,
                                     const char* publicId) {
    if (m_dtdHandler == nullptr)
        return;
    const std::string publicText = orEmpty(publicId);
    const std::string systemText = orEmpty(systemId);
    m_dtdHandler->notationDecl(notationName, publicId != nullptr ? &publicText : nullptr,
                               systemId != nullptr ? &systemText : nullptr);
}

void CSAXBindingBase::onComment(const char* data) {
    if (m_lexicalHandler != nullptr)
        m_lexicalHandler->comment(data, 0, static_cast<int>(std::strlen(data)));
}

void CSAXBindingBase::onStartCdataSection() {
    if (m_lexicalHandler != nullptr)
        m_lexicalHandler->startCDATA();
}

void CSAXBindingBase::onEndCdataSection() {
    if (m_lexicalHandler != nullptr)
        m_lexicalHandler->endCDATA();
}

// The position is read here, while the parser still stands at the error. With a handler set, this
// returns normally unless the handler throws, and control goes back to the base.
void CSAXBindingBase::onError(int code) {
    const CXMLException cause = exceptionForExpatError(code);
    const CSAXParseException error(cause.getDetail(), getPublicId(), getSystemId(), getLineNumber(),
                                   getColumnNumber(), cause);
    if (m_errorHandler == nullptr)
        throw error;
    m_errorHandler->error(error);
}

}  // namespace Tessel::XML
