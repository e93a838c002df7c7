// sax/CSAX2ParserBase.h
#pragma once

#include <string>

#include "sax/CAttributesImpl.h"
#include "sax/CSAXBindingBase.h"

namespace Tessel::XML {

class CContentHandler;
class CDeclHandler;

// The SAX2 parser without namespace processing: names are reported as written, with empty URI
// and local name, and namespace declarations are ordinary attributes. One object serves one
// parse. All handlers are borrowed; null means none.
class CSAX2ParserBase : public CSAXBindingBase {
public:
    explicit CSAX2ParserBase(const char* encoding);
    ~CSAX2ParserBase() override;

    void onStartElement(const char* name, const char** attributes) override;
    void onEndElement(const char* name) override;
    void onCharacterData(const char* text, int length) override;
    void onProcessingInstruction(const char* target, const char* data) override;
    int onExternalEntityRef(const char* context, const char* base, const char* systemId,
                            const char* publicId) override;

    void setExternalGeneralEntities(bool enabled) { m_externalGeneralEntities = enabled; }
    // Also selects expat's parameter-entity mode, which stays without effect.
    void setExternalParameterEntities(bool enabled);
    void setContentHandler(CContentHandler* handler) { m_contentHandler = handler; }
    void setDeclHandler(CDeclHandler* handler) { m_declHandler = handler; }

protected:
    void reportDocumentStart() override;
    void reportDocumentEnd() override;
    CContentHandler* contentHandler() const { return m_contentHandler; }
    // How many of the current start tag's attributes were written in the tag; the rest come
    // from attribute-list defaults.
    int specifiedAttributes() const { return getSpecifiedAttributeCount() / 2; }

    // Refilled for every start tag: handlers see it only during their call, and reusing it
    // keeps the records' strings allocated.
    CAttributesImpl m_attributes;

private:
    CContentHandler* m_contentHandler = nullptr;
    CDeclHandler* m_declHandler = nullptr;
    bool m_externalGeneralEntities = true;
    bool m_externalParameterEntities = true;
};

}  // namespace Tessel::XML
