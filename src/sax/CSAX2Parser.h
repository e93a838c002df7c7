// sax/CSAX2Parser.h
#pragma once

#include <memory>
#include <string>

#include "sax/CXMLReader.h"

namespace Tessel::XML {

class CDeclHandler;
class CDefaultHandler;
class CISO88591Filter;
class CLexicalHandler;
class CSAX2ParserBase;

// The SAX2 reader. Each parse takes a parser of the class the namespace features select, hands
// it the handlers and settings as they are at that moment and runs it. The parser of a small
// document is kept for the next parse of the same class and encoding, also when the parse
// failed; any other is destroyed, and a parse started while another one runs makes a parser of
// its own.
// Features and properties are listed in sax/SAXIdentifiers.h.
class CSAX2Parser : public CXMLReader {
public:
    CSAX2Parser();
    ~CSAX2Parser() override;
    CSAX2Parser(const CSAX2Parser&) = delete;
    CSAX2Parser& operator=(const CSAX2Parser&) = delete;

    void setEntityResolver(CEntityResolver* resolver) override;
    void setDTDHandler(CDTDHandler* handler) override;
    void setContentHandler(CContentHandler* handler) override;
    void setErrorHandler(CErrorHandler* handler) override;
    CEntityResolver* getEntityResolver() override;
    CDTDHandler* getDTDHandler() override;
    CContentHandler* getContentHandler() override;  // the caller's handler, never the filter
    CErrorHandler* getErrorHandler() override;
    void setFeature(const std::string& name, bool value) override;
    bool getFeature(const std::string& name) override;
    void setProperty(const std::string& name, void* value) override;
    void setProperty(const std::string& name, const std::string& value) override;
    void* getProperty(const std::string& name) override;
    // Throws CSAXParseException "file cannot be opened" (code 0x441B) before any event when the
    // file cannot be opened.
    void parse(const std::string& systemId) override;
    // Throws CSAXParseException "no input stream" (code 0x441C) for a source without streams.
    void parse(CInputSource& source) override;
    // As parse of a source with only a byte stream over text, which stays in place until the
    // call returns; no stream is made.
    void parseText(const char* text);

    // Typed forms of the handler properties, same effect as setProperty.
    void setLexicalHandler(CLexicalHandler* handler) { m_lexicalHandler = handler; }
    void setDeclHandler(CDeclHandler* handler) { m_declHandler = handler; }
    void setDefaultHandler(CDefaultHandler* handler) { m_defaultHandler = handler; }
    CLexicalHandler* getLexicalHandler() const { return m_lexicalHandler; }
    // Typed forms of the namespaces and namespace-prefixes features.
    void setNamespaceFeatures(bool namespaces, bool prefixes) {
        m_namespaces = namespaces;
        m_namespacePrefixes = prefixes;
    }
    bool namespacesOn() const { return m_namespaces; }
    // For a consumer that joins the pieces of text: see CXMLParserBase::setWholeText.
    void setWholeText(bool whole) { m_wholeText = whole; }
    // For a content handler that ignores endPrefixMapping: the events are left out.
    void setPrefixMappingEndsReported(bool reported) { m_prefixMappingEnds = reported; }

    // The parser one parse uses, configured from the reader; null encoding lets expat detect it.
    std::unique_ptr<CSAX2ParserBase> makeParser(const char* encoding);

private:
    friend struct SAXFeatures;  // the feature table names the flags below

    bool m_namespaces = true;
    bool m_namespacePrefixes = false;
    bool m_externalGeneralEntities = true;
    bool m_externalParameterEntities = true;
    bool m_useISO88591 = false;
    bool m_wholeText = false;
    bool m_prefixMappingEnds = true;
    std::string m_documentBase;
    CEntityResolver* m_entityResolver = nullptr;
    CDTDHandler* m_dtdHandler = nullptr;
    CContentHandler* m_contentHandler = nullptr;
    CErrorHandler* m_errorHandler = nullptr;
    CLexicalHandler* m_lexicalHandler = nullptr;
    CDeclHandler* m_declHandler = nullptr;
    CDefaultHandler* m_defaultHandler = nullptr;
    // Made by the first parse with ISO-8859-1 on and kept for later ones.
    std::unique_ptr<CISO88591Filter> m_filter;
    // The parser of one parse, kept for the next one when it ends, while the slot is free.
    struct ParserReturn {
        CSAX2Parser& reader;
        std::unique_ptr<CSAX2ParserBase> parser;
        ~ParserReturn();
    };
    // The parser kept from an earlier parse; out of the slot while a parse runs.
    std::unique_ptr<CSAX2ParserBase> m_kept;
};

}  // namespace Tessel::XML
