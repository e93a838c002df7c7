// sax/CSAXBindingBase.h
#pragma once

#include <string>

#include "sax/CLocator.h"
#include "sax/CXMLParserBase.h"

namespace Tessel::XML {

class CDefaultHandler;
class CDTDHandler;
class CEntityResolver;
class CErrorHandler;
class CInputSource;
class CLexicalHandler;

// What the SAX1 and the SAX2 side of the expat binding have in common: the locator, the
// handlers that both take (entity resolver, DTD, error, lexical and default handlers) with the
// events they get, the errors reported as CSAXParseException (to the error handler when there
// is one, else thrown), and the document's start and end around the parse loop. All handlers
// are borrowed; null means none.
class CSAXBindingBase : public CXMLParserBase, public CLocator {
public:
    explicit CSAXBindingBase(const char* encoding) : CXMLParserBase(encoding) {}

    // Document events around the binding's parse loop.
    void parseByteStream(std::istream& stream) override;
    void parseCharacterStream(std::istream& stream) override;
    void parseText(const char* text);
    void parseFile(std::istream& file);

    std::string getPublicId() const override;
    std::string getSystemId() const override;
    int getLineNumber() const override;
    int getColumnNumber() const override;

    void onDefault(const char* text, int length) override;
    void onUnparsedEntityDecl(const char* entityName, const char* base, const char* systemId,
                              const char* publicId, const char* notationName) override;
    void onNotationDecl(const char* notationName, const char* base, const char* systemId,
                        const char* publicId) override;
    void onComment(const char* data) override;
    void onStartCdataSection() override;
    void onEndCdataSection() override;
    void onError(int code) override;

    void setEntityResolver(CEntityResolver* resolver) { m_entityResolver = resolver; }
    void setDTDHandler(CDTDHandler* handler) { m_dtdHandler = handler; }
    void setErrorHandler(CErrorHandler* handler) { m_errorHandler = handler; }
    void setLexicalHandler(CLexicalHandler* handler) { m_lexicalHandler = handler; }
    void setDefaultHandler(CDefaultHandler* handler) { m_defaultHandler = handler; }
    // Borrowed for the parse; reported by the locator and in parse exceptions.
    void setInputSource(CInputSource* source) { m_inputSource = source; }

protected:
    // An error handler sees every repeat of an error.
    bool repeatsErrors() const override { return m_errorHandler != nullptr; }
    // Tell the handler of document events, if there is one, that the document starts (with
    // this object as its locator) or that it has ended.
    virtual void reportDocumentStart() = 0;
    virtual void reportDocumentEnd() = 0;

    CEntityResolver* entityResolver() const { return m_entityResolver; }
    static std::string orEmpty(const char* text) {
        return text != nullptr ? std::string(text) : std::string();
    }

private:
    void parseDocument(std::istream& stream, bool characterStream);

    CEntityResolver* m_entityResolver = nullptr;
    CDTDHandler* m_dtdHandler = nullptr;
    CErrorHandler* m_errorHandler = nullptr;
    CLexicalHandler* m_lexicalHandler = nullptr;
    CDefaultHandler* m_defaultHandler = nullptr;
    CInputSource* m_inputSource = nullptr;
};

}  // namespace Tessel::XML
