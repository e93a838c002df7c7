// sax/CSAX2ParserBase.h
#pragma once

#include <string>

#include "sax/CAttributesImpl.h"
#include "sax/CLocator.h"
#include "sax/CXMLParserBase.h"

namespace Tessel::XML {

class CContentHandler;
class CDeclHandler;
class CDefaultHandler;
class CDTDHandler;
class CEntityResolver;
class CErrorHandler;
class CInputSource;
class CLexicalHandler;

// The SAX2 parser without namespace processing: names are reported as written, with empty URI
// and local name, and namespace declarations are ordinary attributes. One object serves one
// parse. All handlers are borrowed; null means none.
class CSAX2ParserBase : public CXMLParserBase, public CLocator {
public:
    explicit CSAX2ParserBase(const char* encoding);
    ~CSAX2ParserBase() override;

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
    void onError(int code) override;

    void setExternalGeneralEntities(bool enabled) { m_externalGeneralEntities = enabled; }
    // Also selects expat's parameter-entity mode, which stays without effect.
    void setExternalParameterEntities(bool enabled);
    void setEntityResolver(CEntityResolver* resolver) { m_entityResolver = resolver; }
    void setDTDHandler(CDTDHandler* handler) { m_dtdHandler = handler; }
    void setContentHandler(CContentHandler* handler) { m_contentHandler = handler; }
    void setErrorHandler(CErrorHandler* handler) { m_errorHandler = handler; }
    void setLexicalHandler(CLexicalHandler* handler) { m_lexicalHandler = handler; }
    void setDeclHandler(CDeclHandler* handler) { m_declHandler = handler; }
    void setDefaultHandler(CDefaultHandler* handler) { m_defaultHandler = handler; }
    // Borrowed for the parse; reported by the locator and in parse exceptions.
    void setInputSource(CInputSource* source) { m_inputSource = source; }

protected:
    CContentHandler* contentHandler() const { return m_contentHandler; }
    // How many of the current start tag's attributes were written in the tag; the rest come
    // from attribute-list defaults.
    int specifiedAttributes() const { return getSpecifiedAttributeCount() / 2; }

    // Refilled for every start tag: handlers see it only during their call, and reusing it
    // keeps the records' strings allocated.
    CAttributesImpl m_attributes;

private:
    void parseDocument(std::istream& stream, bool characterStream);

    CEntityResolver* m_entityResolver = nullptr;
    CDTDHandler* m_dtdHandler = nullptr;
    CContentHandler* m_contentHandler = nullptr;
    CErrorHandler* m_errorHandler = nullptr;
    CLexicalHandler* m_lexicalHandler = nullptr;
    CDeclHandler* m_declHandler = nullptr;
    CDefaultHandler* m_defaultHandler = nullptr;
    CInputSource* m_inputSource = nullptr;
    bool m_externalGeneralEntities = true;
    bool m_externalParameterEntities = true;
};

}  // namespace Tessel::XML
