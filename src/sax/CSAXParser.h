// sax/CSAXParser.h
#pragma once

#include <string>

#include "sax/CConfigurable.h"
#include "sax/CParser.h"
#include "sax/CSAXParserBase.h"

namespace Tessel::XML {

// The SAX1 parser. Settings and handlers persist across parses; every parse creates a new expat
// parser. Features and properties are listed in sax/SAXIdentifiers.h.
class CSAXParser : public CParser, public CConfigurable {
public:
    CSAXParser();

    void setLocale(void* locale) override;
    void setEntityResolver(CEntityResolver* resolver) override;
    void setDTDHandler(CDTDHandler* handler) override;
    void setDocumentHandler(CDocumentHandler* handler) override;
    void setErrorHandler(CErrorHandler* handler) override;
    // Throws CSAXParseException "file cannot be opened" (code 0x441B) before any event when the
    // file cannot be opened.
    void parse(const std::string& systemId) override;
    // Throws CSAXParseException "no input stream" (code 0x441C) for a source without streams.
    void parse(CInputSource& source) override;

    void setFeature(const std::string& name, bool value) override;
    bool getFeature(const std::string& name) override;
    void setProperty(const std::string& name, void* value) override;
    void setProperty(const std::string& name, const std::string& value) override;
    void* getProperty(const std::string& name) override;

    // Typed forms of the handler properties, same effect as setProperty.
    void setLexicalHandler(CLexicalHandler* handler) { m_base.setLexicalHandler(handler); }
    void setNamespaceHandler(CNamespaceHandler* handler) { m_base.setNamespaceHandler(handler); }
    void setDefaultHandler(CDefaultHandler* handler) { m_base.setDefaultHandler(handler); }
    // While one is set, it takes the tags, character data and namespace declarations in place
    // of the document and namespace handlers, in expat's own texts.
    void setExpatContentHandler(CExpatContentHandler* handler) {
        m_base.setExpatContentHandler(handler);
    }

private:
    friend struct SAXFeatures;  // the feature table names the flags below

    CSAXParserBase m_base;
    bool m_namespaces = false;
    bool m_useLocator = true;
    bool m_externalGeneralEntities = true;
    std::string m_namespaceSeparator;
};

}  // namespace Tessel::XML
