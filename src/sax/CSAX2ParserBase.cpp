// sax/CSAX2ParserBase.cpp
#include "sax/CSAX2ParserBase.h"

#include "sax/CAttributesImpl.h"
#include "sax/CContentHandler.h"
#include "sax/CEntityResolverImp.h"

namespace Tessel::XML {

// Turns expat's callbacks into SAX2 content events, passing names through exactly as expat gives
// them. The document start hands over the locator first, then element, text and processing
// instruction callbacks each become one handler call, or nothing without a content handler.
// External entities take a separate path: a flag and the depth check decide whether
// readExternalEntity is run.
CSAX2ParserBase::CSAX2ParserBase(const char* encoding) : CSAXBindingBase(encoding) {
    setNamespaces(false);
}

CSAX2ParserBase::~CSAX2ParserBase() = default;

void CSAX2ParserBase::setExternalParameterEntities(bool enabled) {
    m_externalParameterEntities = enabled;
    setParamEntityParsing(enabled ? 2 : 0);
}

void CSAX2ParserBase::reportDocumentStart() {
    if (m_contentHandler != nullptr) {
        // The parser is its own locator and is handed over before startDocument, so the handler
        // can use it from the first event on.
        m_contentHandler->setDocumentLocator(this);
        m_contentHandler->startDocument();
    }
}

void CSAX2ParserBase::reportDocumentEnd() {
    if (m_contentHandler != nullptr)
        m_contentHandler->endDocument();
}

void CSAX2ParserBase::onStartElement(const char* name, const char** attributes) {
    if (m_contentHandler == nullptr)
        return;
    const int specified = specifiedAttributes();
    CAttributesImpl& list = m_attributes;
    list.clear();
    int index = 0;
    // Expat delivers name and value pairs ended by a null name, with the written attributes ahead
    // of the defaulted ones. With three attributes of which two are written, indexes 0 and 1 count
    // as specified and index 2 does not.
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

int CSAX2ParserBase::onExternalEntityRef(const char* context, const char* base,
                                         const char* systemId, const char* publicId) {
    // Expat passes a null context for a parameter entity, so this picks the flag for the kind of
    // entity.
    const bool followed =
        context != nullptr ? m_externalGeneralEntities : m_externalParameterEntities;
    // A refused entity returns before the resolver is handed on.
    if (!followed || entityDepthExceeded())
        return 0;
    return readExternalEntity(context, base, systemId, publicId, entityResolver(),
                              m_externalGeneralEntities);
}

}  // namespace Tessel::XML
