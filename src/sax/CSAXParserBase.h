// sax/CSAXParserBase.h
#pragma once

#include <string>

#include "sax/CAttributeListImp.h"
#include "sax/CLocator.h"
#include "sax/CXMLParserBase.h"

namespace Tessel::XML {

class CDefaultHandler;
class CDocumentHandler;
class CDTDHandler;
class CEntityResolver;
class CErrorHandler;
class CInputSource;
class CLexicalHandler;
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

// The SAX1 side of the expat binding: calls the installed handlers from the hooks, serves as
// locator, resolves external entities and reports expat errors as CSAXParseException (to the
// error handler when there is one, else thrown). All handlers are borrowed; null means none.
class CSAXParserBase : public CXMLParserBase, public CLocator {
public:
    explicit CSAXParserBase(const char* encoding);

    // Document events around the binding's parse loop.
    void parseByteStream(std::istream& stream) override;
    void parseCharacterStream(std::istream& stream) override;

    std::string getPublicId() const override;
    std::string getSystemId() const override;
    int getLineNumber() const override;
    int getColumnNumber() const override;

    void onStartElement(const char* name, const char** attributes) override;
    void onEndElement(const char* name) override;
    void onCharacterData(const char* text, int length) override;
    void onProcessingInstruction(const char* target, const char* data) override;
    void onDefault(const char* text, int length) override;
    void onUnparsedEntityDecl(const char* entityName, const char* base, const char* systemId,
                              const char* publicId, const char* notationName) override;
    void onNotationDecl(const char* notationName, const char* base, const char* systemId,
                        const char* publicId) override;
    int onExternalEntityRef(const char* context, const char* base, const char* systemId,
                            const char* publicId) override;
    void onComment(const char* data) override;
    void onStartCdataSection() override;
    void onEndCdataSection() override;
    void onStartNamespaceDecl(const char* prefix, const char* uri) override;
    void onEndNamespaceDecl(const char* prefix) override;
    void onError(int code) override;

    void setEntityResolver(CEntityResolver* resolver) { m_entityResolver = resolver; }
    void setDTDHandler(CDTDHandler* handler) { m_dtdHandler = handler; }
    void setDocumentHandler(CDocumentHandler* handler) { m_documentHandler = handler; }
    void setErrorHandler(CErrorHandler* handler) { m_errorHandler = handler; }
    void setLexicalHandler(CLexicalHandler* handler) { m_lexicalHandler = handler; }
    void setNamespaceHandler(CNamespaceHandler* handler) { m_namespaceHandler = handler; }
    void setDefaultHandler(CDefaultHandler* handler) { m_defaultHandler = handler; }
    // While one is set, it takes the tags and character data in place of the document handler
    // and the namespace declarations in place of the namespace handler.
    void setExpatContentHandler(CExpatContentHandler* handler) { m_expatContentHandler = handler; }
    // Borrowed for the parse; reported by the locator and in parse exceptions.
    void setInputSource(CInputSource* source) { m_inputSource = source; }
    void setExternalEntities(bool enabled) { m_externalEntities = enabled; }

private:
    void parseDocument(std::istream& stream, bool characterStream);
    // The document handler's tag events, kept out of line so that the hooks stay small when an
    // expat content handler takes the tags.
    [[gnu::noinline]] void reportStartElement(const char* name, const char** attributes);
    [[gnu::noinline]] void reportEndElement(const char* name);

    CEntityResolver* m_entityResolver = nullptr;
    CDTDHandler* m_dtdHandler = nullptr;
    CDocumentHandler* m_documentHandler = nullptr;
    CErrorHandler* m_errorHandler = nullptr;
    CLexicalHandler* m_lexicalHandler = nullptr;
    CNamespaceHandler* m_namespaceHandler = nullptr;
    CDefaultHandler* m_defaultHandler = nullptr;
    CExpatContentHandler* m_expatContentHandler = nullptr;
    CInputSource* m_inputSource = nullptr;
    bool m_externalEntities = true;
    // Refilled for every tag: handlers see them only during their call, and reusing them keeps
    // their strings allocated.
    CAttributeListImp m_attributes;
    std::string m_name;
};

}  // namespace Tessel::XML
