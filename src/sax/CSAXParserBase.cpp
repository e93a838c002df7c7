// sax/CSAXParserBase.cpp
#include "sax/CSAXParserBase.h"

#include <cstring>

#include "sax/CAttributeListImp.h"
#include "sax/CDocumentHandler.h"
#include "sax/CEntityResolverImp.h"
#include "sax/CNamespaceHandler.h"

namespace Tessel::XML {

namespace {

// Calls report with name as a string: a short one fits a string made on the stack without an
// allocation, a long one reuses the storage of buffer instead of allocating per tag.
template <typename Report>
void withName(const char* name, std::string& buffer, Report&& report) {
    const std::size_t length = std::strlen(name);
    // A 15-character name still takes this path; at 16 the name goes through buffer, since
    // libstdc++ keeps at most 15 characters inside the string object.
    if (length < 16) {
        report(std::string(name, length));
        return;
    }
    buffer.clear();  // then append: cheaper than assign, which allows for aliasing
    buffer.append(name, length);
    report(buffer);
}

}  // namespace

CSAXParserBase::CSAXParserBase(const char* encoding) : CSAXBindingBase(encoding) {}

void CSAXParserBase::reportDocumentStart() {
    if (m_documentHandler != nullptr) {
        // The locator goes first, so the handler can already ask for a position in startDocument.
        // An expat content handler does not take over this event or the document's end.
        m_documentHandler->setDocumentLocator(this);
        m_documentHandler->startDocument();
    }
}

void CSAXParserBase::reportDocumentEnd() {
    if (m_documentHandler != nullptr)
        m_documentHandler->endDocument();
}

// One receiver at most gets each tag: the expat content handler if set, else the document handler;
// with neither the tag is dropped.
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

// Needs a document handler: the hook has checked for one, and nothing here does.
void CSAXParserBase::reportStartElement(const char* name, const char** attributes) {
    CAttributeListImp& list = m_attributes;
    list.clear();
    // Names sit at even indexes, values after them: {"id", "7", "x", "y", null} appends two
    // attributes and stops at a[4]. Expat passes no types here, so even a declared ID is listed as
    // CDATA.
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
    // CExpatContentHandler has no method for these, so they reach the document handler even while
    // one is set.
    if (m_documentHandler != nullptr)
        m_documentHandler->processingInstruction(target, orEmpty(data));
}

int CSAXParserBase::onExternalEntityRef(const char* context, const char* base, const char* systemId,
                                        const char* publicId) {
    // Checked before any source is resolved or opened. Returning 0 makes expat fail the parse with
    // its external entity error.
    if (entityDepthExceeded())
        return 0;
    // m_externalEntities switches only the default resolver: a resolver that is set is still asked
    // first. If neither yields a source the result is 0, so the reference fails the parse and is
    // not skipped.
    return readExternalEntity(context, base, systemId, publicId, entityResolver(),
                              m_externalEntities);
}

void CSAXParserBase::onStartNamespaceDecl(const char* prefix, const char* uri) {
    // For xmlns="u" expat gives a null prefix, passed on unchanged here but through orEmpty below.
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

}  // namespace Tessel::XML
