// builder/CSAXDOMParser.h
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sax/CXMLReader.h"

namespace Tessel::XML {

class CDeclHandler;
class CLexicalHandler;
class Node;

// A SAX2 reader whose input is a node of the object model: parseNode reports the node's subtree
// in document order as if it had been parsed. Handlers are not owned. Only element, text, CDATA,
// processing-instruction, comment, notation, document and fragment nodes produce events;
// attributes, entity references and document types produce none.
class CSAXDOMParser : public CXMLReader {
public:
    CSAXDOMParser() = default;
    CSAXDOMParser(const CSAXDOMParser&) = delete;
    CSAXDOMParser& operator=(const CSAXDOMParser&) = delete;

    void setEntityResolver(CEntityResolver* resolver) override;  // stored only
    void setDTDHandler(CDTDHandler* handler) override;
    void setContentHandler(CContentHandler* handler) override;
    void setErrorHandler(CErrorHandler* handler) override;  // stored only
    CEntityResolver* getEntityResolver() override;
    CDTDHandler* getDTDHandler() override;
    CContentHandler* getContentHandler() override;
    CErrorHandler* getErrorHandler() override;
    // Namespaces is stored and reported only; namespace-prefixes reads as its opposite and
    // cannot be set (CSAXNotSupportedException); any other name is CSAXNotRecognizedException.
    void setFeature(const std::string& name, bool value) override;
    bool getFeature(const std::string& name) override;
    // DeclHandler (stored only) and LexicalHandler take pointers, converted to their interface
    // type before the call; neither takes a string.
    void setProperty(const std::string& name, void* value) override;
    void setProperty(const std::string& name, const std::string& value) override;
    void* getProperty(const std::string& name) override;
    // There is no text input: both return at once.
    void parse(const std::string& systemId) override;
    void parse(CInputSource& source) override;
    ~CSAXDOMParser() override = default;

    // Replays the subtree rooted at node (borrowed; null replays nothing). The walk keeps its
    // own stack of open containers, so depth costs heap, not call stack. A handler's exception
    // ends the walk without closing events; the tree must not change during the walk.
    void parseNode(Node* node);

private:
    // Events of a node before its children; true for the kinds whose children are visited.
    bool enterNode(Node* node);
    void leaveNode(Node* node);
    void startElement(Node* element);
    void characters(std::string_view text);

    bool m_namespaces = true;
    CEntityResolver* m_entityResolver = nullptr;
    CDTDHandler* m_dtdHandler = nullptr;
    CContentHandler* m_contentHandler = nullptr;
    CErrorHandler* m_errorHandler = nullptr;
    CDeclHandler* m_declHandler = nullptr;
    CLexicalHandler* m_lexicalHandler = nullptr;
};

}  // namespace Tessel::XML
