// sax/CSAXParser.cpp
#include "sax/CSAXParser.h"

#include <fstream>

#include "sax/CEntityResolverImp.h"
#include "sax/CInputSource.h"
#include "sax/SAXFeatures.h"
#include "sax/SAXIdentifiers.h"

namespace Tessel::XML {

namespace {

using namespace SAXIdentifiers;

// Keeps the settings of a SAX1 parser and runs its parses through m_base, which does the parsing
// and holds the handlers. Both parse methods register the input source and the document base
// first, then pass on a stream. Features are flags kept here, two of them copied to m_base on
// every change. Properties are chosen by name, and a value of the wrong kind is refused with a
// different exception than an unknown name.
const char kPointerRefused[] = "property does not take a pointer value: ";
const char kStringRefused[] = "property does not take a string value: ";

// The parser refers to a source only while parse runs.
struct CurrentSource {
    CSAXParserBase& base;
    // Runs on return and on a throw alike, so the base never keeps a pointer to a source that has
    // ended.
    ~CurrentSource() { base.setInputSource(nullptr); }
};

}  // namespace

CSAXParser::CSAXParser() : m_base(nullptr) {
    // Brings the base's copy in line with the flag's default, since setFeature copies it only on a
    // change.
    m_base.setExternalEntities(m_externalGeneralEntities);
}

void CSAXParser::setLocale(void*) {}

void CSAXParser::setEntityResolver(CEntityResolver* resolver) {
    m_base.setEntityResolver(resolver);
}

void CSAXParser::setDTDHandler(CDTDHandler* handler) { m_base.setDTDHandler(handler); }

void CSAXParser::setDocumentHandler(CDocumentHandler* handler) {
    m_base.setDocumentHandler(handler);
}

void CSAXParser::setErrorHandler(CErrorHandler* handler) { m_base.setErrorHandler(handler); }

// A file that cannot be opened throws before m_base is touched.
void CSAXParser::parse(const std::string& systemId) {
    std::ifstream file;
    if (!CEntityResolverImp::openFile(file, systemId))
        throw CSAXParseException("file cannot be opened", "", systemId, 0, 0,
                                 CXMLException(XML_ERR_BAD_SYSTEM_ID));
    CInputSource source(&file);
    source.setSystemId(systemId);
    m_base.setInputSource(&source);
    // Declared after source, so it is destroyed first and the base lets go while source still
    // exists.
    CurrentSource current{m_base};
    // Replaces a base set earlier through kDocumentBase.
    m_base.setBase(systemId);
    m_base.parseByteStream(file);
}

// A character stream wins when the source has both kinds. With neither, the throw still clears the
// source through the guard.
void CSAXParser::parse(CInputSource& source) {
    m_base.setInputSource(&source);
    CurrentSource current{m_base};
    m_base.setBase(source.getSystemId());
    if (std::istream* characters = source.getCharacterStream())
        m_base.parseCharacterStream(*characters);
    else if (std::istream* bytes = source.getByteStream())
        m_base.parseByteStream(*bytes);
    else
        throw CSAXParseException("no input stream", "", source.getSystemId(), 0, 0,
                                 CXMLException(XML_ERR_BAD_INPUT_SOURCE));
}

void CSAXParser::setFeature(const std::string& name, bool value) {
    // The result refers to the member itself, so comparing addresses below tells which feature was
    // named.
    bool& flag = SAXFeatures::flag(*this, name);
    flag = value;
    // The parser base reads its own copies of these two while parsing.
    if (&flag == &m_externalGeneralEntities)
        m_base.setExternalEntities(value);
    else if (&flag == &m_namespaces)
        m_base.setNamespaces(value);
}

bool CSAXParser::getFeature(const std::string& name) { return SAXFeatures::flag(*this, name); }

// The casts from void* adjust nothing: the caller must pass a pointer already converted to the
// handler type named by the property.
void CSAXParser::setProperty(const std::string& name, void* value) {
    if (name == kNamespaceSep || name == kDocumentBase)
        throw CSAXNotSupportedException(kPointerRefused + name);
    if (name == kDeclHandler)
        throw CSAXNotSupportedException(name);
    if (name == kLexicalHandler)
        m_base.setLexicalHandler(static_cast<CLexicalHandler*>(value));
    else if (name == kNamespaceHandler)
        m_base.setNamespaceHandler(static_cast<CNamespaceHandler*>(value));
    else if (name == kDefaultHandler)
        m_base.setDefaultHandler(static_cast<CDefaultHandler*>(value));
    else
        throw CSAXNotRecognizedException(name);
}

void CSAXParser::setProperty(const std::string& name, const std::string& value) {
    if (name == kNamespaceSep) {
        m_namespaceSeparator = value;
        // The base takes one character, while getProperty returns the whole text: "ab" sets 'a'
        // and reads back as "ab". An empty value sets '\0'.
        m_base.setNamespaceSeparator(value.empty() ? '\0' : value[0]);
    } else if (name == kDocumentBase) {
        m_base.setBase(value);
    } else if (name == kDeclHandler || name == kLexicalHandler || name == kNamespaceHandler) {
        throw CSAXNotSupportedException(kStringRefused + name);
    } else {
        throw CSAXNotRecognizedException(name);
    }
}

void* CSAXParser::getProperty(const std::string& name) {
    // The texts stay owned by the parser; callers read them through the pointer only.
    if (name == kNamespaceSep)
        return const_cast<char*>(m_namespaceSeparator.c_str());
    if (name == kDocumentBase)
        return const_cast<char*>(m_base.getBaseText().c_str());
    // Handler properties cannot be read back, and they end here just as unknown names do.
    throw CSAXNotSupportedException(name);
}

}  // namespace Tessel::XML
