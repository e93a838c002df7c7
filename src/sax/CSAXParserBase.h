// sax/CSAXParserBase.h
#pragma once

#include <string>

#include "sax/CAttributeListImp.h"
#include "sax/CDocumentHandler.h"
#include "sax/CSAXBindingBase.h"

namespace Tessel::XML {

class CDocumentHandler;
class CNamespaceHandler;

// Takes the element, text and namespace events in expat's own form, before any string or
// attribute list is made of them, for a receiver that passes expat's texts straight on. Texts are
// valid only during the call; the text of characterData is not NUL-terminated, attributes are
// name/value pairs up to a null name, and an absent prefix or URI is a null pointer.
class CExpatContentHandler {
public:
    virtual void startTag(const char* name, const char** attributes) = 0;
    virtual void endTag(const char* name) = 0;
    virtual void characterData(const char* text, int length) = 0;
    virtual void startNamespace(const char* prefix, const char* uri) = 0;
    virtual void endNamespace(const char* prefix) = 0;
    virtual ~CExpatContentHandler() = default;
};

// The document handler of a receiver that is also the parser's expat content handler: the
// element and character events, which that handler takes instead, are final here and empty.
class CDocumentEventsHandler : public CDocumentHandler {
public:
    void startElement(const std::string&, const CAttributeList&) final {}
    void endElement(const std::string&) final {}
    void characters(const char*, int, int) final {}
};

// The SAX1 side of the expat binding: calls the document and namespace handlers from the hooks
// and resolves external entities. All handlers are borrowed; null means none.
class CSAXParserBase : public CSAXBindingBase {
public:
    explicit CSAXParserBase(const char* encoding);

    void onStartElement(const char* name, const char** attributes) override;
    void onEndElement(const char* name) override;
    void onCharacterData(const char* text, int length) override;
    void onProcessingInstruction(const char* target, const char* data) override;
    int onExternalEntityRef(const char* context, const char* base, const char* systemId,
                            const char* publicId) override;
    void onStartNamespaceDecl(const char* prefix, const char* uri) override;
    void onEndNamespaceDecl(const char* prefix) override;

    void setDocumentHandler(CDocumentHandler* handler) { m_documentHandler = handler; }
    void setNamespaceHandler(CNamespaceHandler* handler) { m_namespaceHandler = handler; }
    // While one is set, it takes the tags and character data in place of the document handler
    // and the namespace declarations in place of the namespace handler.
    void setExpatContentHandler(CExpatContentHandler* handler) { m_expatContentHandler = handler; }
    void setExternalEntities(bool enabled) { m_externalEntities = enabled; }

protected:
    void reportDocumentStart() override;
    void reportDocumentEnd() override;

private:
    // The document handler's tag events, kept out of line so that the hooks stay small when an
    // expat content handler takes the tags.
    [[gnu::noinline]] void reportStartElement(const char* name, const char** attributes);
    [[gnu::noinline]] void reportEndElement(const char* name);

    CDocumentHandler* m_documentHandler = nullptr;
    CNamespaceHandler* m_namespaceHandler = nullptr;
    CExpatContentHandler* m_expatContentHandler = nullptr;
    bool m_externalEntities = true;
    // Refilled for every tag: handlers see them only during their call, and reusing them keeps
    // their strings allocated.
    CAttributeListImp m_attributes;
    std::string m_name;
};

}  // namespace Tessel::XML
