// builder/CSAXDOMParser.cpp
#include "builder/CSAXDOMParser.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "dom/Attr.h"
#include "dom/CXMLException.h"
#include "dom/CharacterData.h"
#include "dom/Element.h"
#include "dom/NamePool.h"
#include "dom/Node.h"
#include "dom/Notation.h"
#include "sax/CAttributesImpl.h"
#include "sax/CContentHandler.h"
#include "sax/CDTDHandler.h"
#include "sax/CLexicalHandler.h"
#include "sax/SAXIdentifiers.h"
#include "writer/CXMLWriter2.h"

namespace Tessel::XML {

namespace {

const std::string kCDATA = "CDATA";
const std::string kNoStringValue = "property does not take a string value: ";

// An element's attributes as the writer reads them: straight from the attribute nodes.
class AttributeNodes final : public CXMLWriter2::AttributeList {
public:
    explicit AttributeNodes(const std::vector<const Node*>& nodes) : m_nodes(nodes) {}
    int count() const override { return static_cast<int>(m_nodes.size()); }
    const std::string& uri(int index) const override { return at(index)->getNamespaceURI(); }
    const std::string& localName(int index) const override { return at(index)->getLocalName(); }
    const std::string& qName(int index) const override { return at(index)->getNodeName(); }
    const std::string& value(int index) const override { return at(index)->getNodeValue(); }

private:
    const Node* at(int index) const { return m_nodes[static_cast<std::size_t>(index)]; }
    const std::vector<const Node*>& m_nodes;
};

// The data of a text, CDATA or comment node, read in place: the value as a string would have to
// be made for text still kept in the document's arena.
std::string_view textOf(const Node* node) {
    return static_cast<const CharacterData*>(node)->dataView();
}

// Visits the subtree rooted at node in document order with its own stack of open containers, so
// depth costs heap, not call stack. enter(n) gives a node's events before its children and says
// whether they are visited; leave(n) closes such a node once its children are done.
template <typename Enter, typename Leave>
void walkTree(Node* node, Enter&& enter, Leave&& leave) {
    std::vector<Node*> open;  // innermost last; node itself is never in it
    Node* current = node;
    for (;;) {
        if (enter(current)) {
            if (Node* first = current->getFirstChild()) {
                open.push_back(current);
                current = first;
                continue;
            }
            leave(current);
        }
        // Move on to the next node in document order, closing every container left behind.
        for (;;) {
            if (open.empty())
                return;
            // Every node below the root is linked in its parent's list; the root's siblings are
            // never read.
            if (Node* next = static_cast<SimpleNode*>(current)->nextLink()) {
                current = next;
                break;
            }
            current = open.back();
            open.pop_back();
            leave(current);
        }
    }
}

}  // namespace

void CSAXDOMParser::setEntityResolver(CEntityResolver* resolver) { m_entityResolver = resolver; }
void CSAXDOMParser::setDTDHandler(CDTDHandler* handler) { m_dtdHandler = handler; }
void CSAXDOMParser::setContentHandler(CContentHandler* handler) {
    m_contentHandler = handler;
    // Only the exact type: a derived writer may override what the direct call would skip.
    m_writer = handler != nullptr && typeid(*handler) == typeid(CXMLWriter2)
                   ? static_cast<CXMLWriter2*>(handler)
                   : nullptr;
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

void CSAXDOMParser::setProperty(const std::string& name, void* value) {
    if (name == SAXIdentifiers::kDeclHandler)
        m_declHandler = static_cast<CDeclHandler*>(value);
    else if (name == SAXIdentifiers::kLexicalHandler)
        m_lexicalHandler = static_cast<CLexicalHandler*>(value);
    else
        throw CSAXNotRecognizedException(name);
}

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
    if (m_writer != nullptr) {
        replayToWriter(node);
        return;
    }
    walkTree(
        node, [this](Node* n) { return enterNode(n); }, [this](Node* n) { leaveNode(n); });
}

void CSAXDOMParser::replayToWriter(Node* node) {
    // Only elements are of the element kind. Their names are the fields of their name entry;
    // their attributes are chained in order.
    const auto enter = [this](Node* n) {
        const unsigned short type = n->getNodeType();
        if (type == ELEMENT_NODE) {
            const Element* element = static_cast<const Element*>(n);
            const NameEntry* name = element->getNameEntry();
            // A leaf without attributes, the commonest element, is written in one call.
            if (element->firstAttribute() == nullptr && element->firstLink() == nullptr &&
                m_writer->emptyElementInPlace(name->namespaceURI, name->localName,
                                              name->qualifiedName))
                return false;
            m_attributeNodes.clear();
            for (const Attr* attribute = element->firstAttribute(); attribute != nullptr;
                 attribute = static_cast<const Attr*>(attribute->nextLink()))
                m_attributeNodes.push_back(attribute);
            m_writer->startElementInPlace(name->namespaceURI, name->localName, name->qualifiedName,
                                          AttributeNodes(m_attributeNodes));
            return true;
        }
        if (type == TEXT_NODE) {
            writeCharacters(textOf(n));
            return false;
        }
        return enterNode(n);
    };
    const auto leave = [this](Node* n) {
        if (n->getNodeType() == ELEMENT_NODE) {
            const NameEntry* name = static_cast<const Element*>(n)->getNameEntry();
            m_writer->CXMLWriter2::endElement(name->namespaceURI, name->localName,
                                              name->qualifiedName);
        } else {
            leaveNode(n);
        }
    };
    walkTree(node, enter, leave);
}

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
    case DOCUMENT_FRAGMENT_NODE:
        return true;
    case NOTATION_NODE:
        if (m_dtdHandler != nullptr) {
            if (const auto* notation = dynamic_cast<const Notation*>(node)) {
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
    CAttributesImpl attributes;
    // Only elements are of the element kind; their attributes are chained in order.
    for (const Attr* attribute = static_cast<const Element*>(element)->firstAttribute();
         attribute != nullptr; attribute = static_cast<const Attr*>(attribute->nextLink()))
        attributes.addAttribute(attribute->getNamespaceURI(), attribute->getLocalName(),
                                attribute->getNodeName(), kCDATA, attribute->getNodeValue(), true);
    m_contentHandler->startElement(element->getNamespaceURI(), element->getLocalName(),
                                   element->getNodeName(), attributes);
}

namespace {

// A run arrives in one call; only text beyond the range of int is cut into several.
template <typename Deliver>
void deliverText(std::string_view text, Deliver&& deliver) {
    const char* data = text.data();
    std::size_t left = text.size();
    do {
        const int length = static_cast<int>(std::min<std::size_t>(left, INT_MAX));
        deliver(data, length);
        data += length;
        left -= static_cast<std::size_t>(length);
    } while (left > 0);
}

}  // namespace

void CSAXDOMParser::characters(std::string_view text) {
    if (m_contentHandler == nullptr)
        return;
    deliverText(text, [this](const char* data, int length) {
        m_contentHandler->characters(data, 0, length);
    });
}

void CSAXDOMParser::writeCharacters(std::string_view text) {
    deliverText(text, [this](const char* data, int length) {
        m_writer->CXMLWriter2::characters(data, 0, length);
    });
}

}  // namespace Tessel::XML
