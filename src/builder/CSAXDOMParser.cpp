// builder/CSAXDOMParser.cpp
#include "builder/CSAXDOMParser.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

#include "builder/TreeWalk.h"
#include "dom/Attr.h"
#include "dom/CXMLException.h"
#include "dom/CharacterData.h"
#include "dom/Element.h"
#include "dom/Node.h"
#include "dom/Notation.h"
#include "sax/CAttributesImpl.h"
#include "sax/CContentHandler.h"
#include "sax/CDTDHandler.h"
#include "sax/CLexicalHandler.h"
#include "sax/SAXIdentifiers.h"

namespace Tessel::XML {

namespace {

// Replays a finished node tree as SAX events, so that handlers written for a parse can be fed from
// memory. Handlers are registered first, the lexical and declaration ones by property name;
// parseNode then walks the tree, with enterNode sending what opens or stands alone and leaveNode
// what closes. The handler pointers are the state both sides share, and each is tested for null
// before use, so events for an unset handler are dropped while the walk goes on.
const std::string kCDATA = "CDATA";
const std::string kNoStringValue = "property does not take a string value: ";

}  // namespace

// The setters keep the pointer as given, so a handler must stay alive for as long as a walk may
// call it.
void CSAXDOMParser::setEntityResolver(CEntityResolver* resolver) { m_entityResolver = resolver; }
void CSAXDOMParser::setDTDHandler(CDTDHandler* handler) { m_dtdHandler = handler; }
void CSAXDOMParser::setContentHandler(CContentHandler* handler) {
    m_contentHandler = handler;
}
void CSAXDOMParser::setErrorHandler(CErrorHandler* handler) { m_errorHandler = handler; }
CEntityResolver* CSAXDOMParser::getEntityResolver() { return m_entityResolver; }
CDTDHandler* CSAXDOMParser::getDTDHandler() { return m_dtdHandler; }
CContentHandler* CSAXDOMParser::getContentHandler() { return m_contentHandler; }
CErrorHandler* CSAXDOMParser::getErrorHandler() { return m_errorHandler; }

void CSAXDOMParser::setFeature(const std::string& name, bool value) {
    if (name == SAXIdentifiers::kNamespaces) {
        m_namespaces = value;
        return;
    }
    // Known but not settable: getFeature derives it as the opposite of the namespaces feature, so
    // with namespaces on it reads false and it changes only through that feature.
    if (name == SAXIdentifiers::kNamespacePrefixes)
        throw CSAXNotSupportedException(name);
    throw CSAXNotRecognizedException(name);
}

bool CSAXDOMParser::getFeature(const std::string& name) {
    if (name == SAXIdentifiers::kNamespaces)
        return m_namespaces;
    if (name == SAXIdentifiers::kNamespacePrefixes)
        return !m_namespaces;
    throw CSAXNotRecognizedException(name);
}

// The void pointer is cast back without a check. A handler class with several bases must therefore
// be converted to CDeclHandler* or CLexicalHandler* before it is passed, or the cast yields a
// wrong address.
void CSAXDOMParser::setProperty(const std::string& name, void* value) {
    if (name == SAXIdentifiers::kDeclHandler)
        m_declHandler = static_cast<CDeclHandler*>(value);
    else if (name == SAXIdentifiers::kLexicalHandler)
        m_lexicalHandler = static_cast<CLexicalHandler*>(value);
    else
        throw CSAXNotRecognizedException(name);
}

// Tells the two failures apart: a handler property exists but takes no string, any other name is
// unknown.
void CSAXDOMParser::setProperty(const std::string& name, const std::string&) {
    if (name == SAXIdentifiers::kDeclHandler || name == SAXIdentifiers::kLexicalHandler)
        throw CSAXNotSupportedException(kNoStringValue + name);
    throw CSAXNotRecognizedException(name);
}

void* CSAXDOMParser::getProperty(const std::string& name) {
    if (name == SAXIdentifiers::kDeclHandler)
        return m_declHandler;
    if (name == SAXIdentifiers::kLexicalHandler)
        return m_lexicalHandler;
    throw CSAXNotSupportedException(name);
}

void CSAXDOMParser::parse(const std::string&) {}
void CSAXDOMParser::parse(CInputSource&) {}

void CSAXDOMParser::parseNode(Node* node) {
    if (node == nullptr)
        return;
    walkTree(
        node, [this](Node* n) { return enterNode(n); }, [this](Node* n) { leaveNode(n); });
}

// Answers true for the kinds whose children belong to the walk: element, document and fragment. An
// element holding the text hi gives startElement, characters with hi, then endElement from
// leaveNode.
bool CSAXDOMParser::enterNode(Node* node) {
    switch (node->getNodeType()) {
    case ELEMENT_NODE:
        startElement(node);
        return true;
    case TEXT_NODE:
        characters(textOf(node));
        return false;
    case CDATA_SECTION_NODE:
        if (m_lexicalHandler != nullptr)
            m_lexicalHandler->startCDATA();
        // The text goes to the content handler even when no lexical handler is set; only the marks
        // around it are lost.
        characters(textOf(node));
        if (m_lexicalHandler != nullptr)
            m_lexicalHandler->endCDATA();
        return false;
    case PROCESSING_INSTRUCTION_NODE:
        if (m_contentHandler != nullptr)
            m_contentHandler->processingInstruction(node->getNodeName(), node->getNodeValue());
        return false;
    case COMMENT_NODE:
        if (m_lexicalHandler != nullptr) {
            const std::string_view text = textOf(node);
            m_lexicalHandler->comment(text.data(), 0, static_cast<int>(text.size()));
        }
        return false;
    case DOCUMENT_NODE:
        if (m_contentHandler != nullptr)
            m_contentHandler->startDocument();
        return true;
    // A fragment has no event of its own, so its children are reported without startDocument or
    // endDocument.
    case DOCUMENT_FRAGMENT_NODE:
        return true;
    case NOTATION_NODE:
        if (m_dtdHandler != nullptr) {
            if (const auto* notation = dynamic_cast<const Notation*>(node)) {
                // The identifiers are passed by address, so they are held in locals that last
                // through the call; the handler must copy what it wants to keep.
                const std::string publicId = notation->getPublicId();
                const std::string systemId = notation->getSystemId();
                m_dtdHandler->notationDecl(node->getNodeName(), &publicId, &systemId);
            }
        }
        return false;
    default:  // attributes, entity references and document types say nothing
        return false;
    }
}

void CSAXDOMParser::leaveNode(Node* node) {
    if (m_contentHandler == nullptr)
        return;
    switch (node->getNodeType()) {
    case ELEMENT_NODE:
        m_contentHandler->endElement(node->getNamespaceURI(), node->getLocalName(),
                                     node->getNodeName());
        // Mappings end after endElement, in the order they were started. They are read from the
        // element again, not remembered, so a handler must not alter them during the walk or
        // starts and ends stop matching.
        if (const auto* kept = static_cast<const Element*>(node)->keptDeclarations())
            for (const NamespaceDeclaration& declaration : *kept)
                m_contentHandler->endPrefixMapping(declaration.prefix);
        break;
    case DOCUMENT_NODE:
        m_contentHandler->endDocument();
        break;
    default:
        break;
    }
}

void CSAXDOMParser::startElement(Node* element) {
    if (m_contentHandler == nullptr)
        return;
    // The declarations a loaded element was written with come first, as a parse reports them.
    if (const auto* kept = static_cast<const Element*>(element)->keptDeclarations())
        for (const NamespaceDeclaration& declaration : *kept)
            m_contentHandler->startPrefixMapping(declaration.prefix, declaration.uri);
    // The list lives only for this call and is filled before startElement, since SAX delivers the
    // attributes together with the element.
    CAttributesImpl attributes;
    // Only elements are of the element kind; their attributes are chained in order.
    for (const Attr* attribute = static_cast<const Element*>(element)->firstAttribute();
         attribute != nullptr; attribute = static_cast<const Attr*>(attribute->nextLink()))
        attributes.addAttribute(attribute->getNamespaceURI(), attribute->getLocalName(),
                                attribute->getNodeName(), kCDATA, attribute->getNodeValue(), true);
    m_contentHandler->startElement(element->getNamespaceURI(), element->getLocalName(),
                                   element->getNodeName(), attributes);
}

void CSAXDOMParser::characters(std::string_view text) {
    if (m_contentHandler == nullptr)
        return;
    // Every piece deliverText hands over goes out with start 0 and its own length, so the start is
    // no position within the node's text.
    deliverText(text, [this](const char* data, int length) {
        m_contentHandler->characters(data, 0, length);
    });
}

}  // namespace Tessel::XML
