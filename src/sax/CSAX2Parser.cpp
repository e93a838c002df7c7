// sax/CSAX2Parser.cpp
#include "sax/CSAX2Parser.h"

#include <fstream>
#include <typeinfo>

#include "sax/CEntityResolverImp.h"
#include "sax/CISO88591Filter.h"
#include "sax/CInputSource.h"
#include "sax/CSAX2ParserNSP.h"
#include "sax/SAXFeatures.h"
#include "sax/SAXIdentifiers.h"

namespace Tessel::XML {

namespace {

using namespace SAXIdentifiers;

// Holds a reader's handlers and settings and runs one parse at a time with a parser that
// makeParser picks and configures from them. The parse methods differ in where the input comes
// from: a named file, a source's stream or text in memory. Each wraps its parser in a
// ParserReturn, sets the base and then starts parsing. When the wrapper leaves scope, normally or
// by an exception, its destructor detaches the input source and may put the parser back in m_kept.
const char kPointerRefused[] = "property does not take a pointer value: ";
const char kStringRefused[] = "property does not take a string value: ";

}  // namespace

CSAX2Parser::CSAX2Parser() = default;

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares them.
CSAX2Parser::~CSAX2Parser() = default;

void CSAX2Parser::setEntityResolver(CEntityResolver* resolver) { m_entityResolver = resolver; }
void CSAX2Parser::setDTDHandler(CDTDHandler* handler) { m_dtdHandler = handler; }
void CSAX2Parser::setContentHandler(CContentHandler* handler) { m_contentHandler = handler; }
void CSAX2Parser::setErrorHandler(CErrorHandler* handler) { m_errorHandler = handler; }
CEntityResolver* CSAX2Parser::getEntityResolver() { return m_entityResolver; }
CDTDHandler* CSAX2Parser::getDTDHandler() { return m_dtdHandler; }
CContentHandler* CSAX2Parser::getContentHandler() { return m_contentHandler; }
CErrorHandler* CSAX2Parser::getErrorHandler() { return m_errorHandler; }

void CSAX2Parser::setFeature(const std::string& name, bool value) {
    // flag gives a reference to the reader's own setting, which makeParser reads, so a change made
    // during a parse first counts for the next one.
    SAXFeatures::flag(*this, name) = value;
}

bool CSAX2Parser::getFeature(const std::string& name) { return SAXFeatures::flag(*this, name); }

void CSAX2Parser::setProperty(const std::string& name, void* value) {
    if (name == kDocumentBase)
        throw CSAXNotSupportedException(kPointerRefused + name);
    // The cast from void* is unchecked. The caller must convert the handler to exactly this
    // interface type before passing it, since with multiple inheritance the address of the whole
    // object can differ.
    if (name == kDeclHandler)
        m_declHandler = static_cast<CDeclHandler*>(value);
    else if (name == kLexicalHandler)
        m_lexicalHandler = static_cast<CLexicalHandler*>(value);
    else if (name == kDefaultHandler)
        m_defaultHandler = static_cast<CDefaultHandler*>(value);
    else
        throw CSAXNotRecognizedException(name);
}

void CSAX2Parser::setProperty(const std::string& name, const std::string& value) {
    if (name == kDocumentBase)
        m_documentBase = value;
    else if (name == kDeclHandler || name == kLexicalHandler)
        throw CSAXNotSupportedException(kStringRefused + name);
    else
        throw CSAXNotRecognizedException(name);
}

void* CSAX2Parser::getProperty(const std::string& name) {
    // Points into the stored string, so it holds only until the document base is set again or the
    // reader is destroyed.
    if (name == kDocumentBase)
        return const_cast<char*>(m_documentBase.c_str());
    if (name == kDeclHandler)
        return m_declHandler;
    if (name == kLexicalHandler)
        return m_lexicalHandler;
    if (name == kDefaultHandler)
        return m_defaultHandler;
    throw CSAXNotSupportedException(name);
}

std::unique_ptr<CSAX2ParserBase> CSAX2Parser::makeParser(const char* encoding) {
    std::unique_ptr<CSAX2ParserBase> parser;
    // The prefixes flag counts only while namespaces are on: with namespaces off and prefixes on,
    // the choice is still CSAX2ParserBase.
    const std::type_info& kind = !m_namespaces          ? typeid(CSAX2ParserBase)
                                 : !m_namespacePrefixes ? typeid(CSAX2ParserNS)
                                                        : typeid(CSAX2ParserNSP);
    // The kept parser sets up its expat parser afresh at the start of the parse; what the
    // reader sets below is set again on it, and the input source of an earlier parse is gone.
    const CSAX2ParserBase* kept = m_kept.get();
    // typeid compares the exact dynamic class, so a parser of a derived class is not taken for its
    // base. The encoding must match too, as it is otherwise given only at construction.
    if (kept != nullptr && typeid(*kept) == kind && kept->madeForEncoding(encoding)) {
        // Moving empties the slot, so a parse started from a handler cannot pick up the parser
        // that is running.
        parser = std::move(m_kept);
        parser->setInputSource(nullptr);
    } else if (!m_namespaces) {
        parser = std::make_unique<CSAX2ParserBase>(encoding);
    } else if (!m_namespacePrefixes) {
        parser = std::make_unique<CSAX2ParserNS>(encoding);
    } else {
        parser = std::make_unique<CSAX2ParserNSP>(encoding);
    }

    CContentHandler* content = m_contentHandler;
    if (m_useISO88591) {
        if (!m_filter)
            m_filter = std::make_unique<CISO88591Filter>();
        // The filter outlives single parses, so its target is set each time to follow a changed
        // content handler.
        m_filter->setTarget(m_contentHandler);
        content = m_filter.get();
    }
    // Everything is passed on, null handlers and false flags included, because a kept parser still
    // holds the values of its last parse. A new per-parse setting has to be added here as well.
    parser->setExternalGeneralEntities(m_externalGeneralEntities);
    parser->setExternalParameterEntities(m_externalParameterEntities);
    parser->setEntityResolver(m_entityResolver);
    parser->setDTDHandler(m_dtdHandler);
    parser->setContentHandler(content);
    parser->setErrorHandler(m_errorHandler);
    parser->setLexicalHandler(m_lexicalHandler);
    parser->setDeclHandler(m_declHandler);
    parser->setDefaultHandler(m_defaultHandler);
    parser->setWholeText(m_wholeText);
    parser->setNamespaceEndsReported(m_prefixMappingEnds);
    return parser;
}

void CSAX2Parser::parse(const std::string& systemId) {
    std::ifstream file;
    // Checked before makeParser, so a missing file leaves the kept parser in its slot.
    if (!CEntityResolverImp::openFile(file, systemId))
        throw CSAXParseException("file cannot be opened", "", systemId, 0, 0,
                                 CXMLException(XML_ERR_BAD_SYSTEM_ID));
    CInputSource source(&file);
    source.setSystemId(systemId);
    // Declared after file and source, hence destroyed before them: the parser lets go of the
    // source while it still exists.
    ParserReturn parser{*this, makeParser(nullptr)};
    parser.parser->setInputSource(&source);
    parser.parser->setBase(systemId);
    parser.parser->parseFile(file);
}

void CSAX2Parser::parse(CInputSource& source) {
    // A local copy keeps the characters behind c_str() alive for the whole call.
    const std::string encoding = source.getEncoding();
    ParserReturn parser{*this, makeParser(encoding.empty() ? nullptr : encoding.c_str())};
    parser.parser->setBase(source.getSystemId());
    if (std::istream* characters = source.getCharacterStream())
        parser.parser->parseCharacterStream(*characters);
    else if (std::istream* bytes = source.getByteStream())
        parser.parser->parseByteStream(*bytes);
    else
        throw CSAXParseException("no input stream", "", source.getSystemId(), 0, 0,
                                 CXMLException(XML_ERR_BAD_INPUT_SOURCE));
}

void CSAX2Parser::parseText(const char* text) {
    ParserReturn parser{*this, makeParser(nullptr)};
    // Replaces the base a kept parser may still have from its previous document.
    parser.parser->setBase(std::string());
    parser.parser->parseText(text);
}

CSAX2Parser::ParserReturn::~ParserReturn() {
    // Also after a failed parse: the next parse sets up everything a parse depends on afresh,
    // and a failure frees nothing that was there before it. A parse started from a handler
    // has taken or left a parser meanwhile: one is enough. What a big document made the parser
    // grow is not worth keeping.
    parser->setInputSource(nullptr);
    // A parser that is not moved into the slot is destroyed with this object.
    if (!reader.m_kept && parser->documentInput() <= CXMLParserBase::kLargestKeptInput)
        reader.m_kept = std::move(parser);
}

}  // namespace Tessel::XML
