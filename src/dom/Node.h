// dom/Node.h
#pragma once

#include <cstdint>
#include <string>

#include "dom/ChildNodeList.h"
#include "dom/EventTarget.h"
#include "dom/NamedNodeMap.h"
#include "dom/NodeList.h"

namespace Tessel::XML {

class Document;

// DOM Level 2 node type codes. No node of type ENTITY_NODE is ever made.
enum NodeType : unsigned short {
    ELEMENT_NODE = 1,
    ATTRIBUTE_NODE = 2,
    TEXT_NODE = 3,
    CDATA_SECTION_NODE = 4,
    ENTITY_REFERENCE_NODE = 5,
    ENTITY_NODE = 6,
    PROCESSING_INSTRUCTION_NODE = 7,
    COMMENT_NODE = 8,
    DOCUMENT_NODE = 9,
    DOCUMENT_TYPE_NODE = 10,
    DOCUMENT_FRAGMENT_NODE = 11,
    NOTATION_NODE = 12,
};

// The one empty string that stands for every absent DOM string.
const std::string& emptyDOMString() noexcept;

// The node interface, without state. Strings are UTF-8 bytes as stored; "borrowed" results are
// valid until the node changes, "new reference" results must be released by the caller.
class Node : public EventTarget {
public:
    virtual const std::string& getNodeName() const = 0;
    virtual const std::string& getNodeValue() const = 0;
    // Throws DOMException(NO_DATA_ALLOWED_ERR) for kinds without a value.
    virtual void setNodeValue(const std::string& value) = 0;
    virtual unsigned short getNodeType() const = 0;
    virtual Node* getParentNode() const = 0;
    virtual ChildNodeList* getChildNodes() = 0;  // new reference, also for leaves
    virtual Node* getFirstChild() const = 0;
    virtual Node* getLastChild() const = 0;
    virtual Node* getPreviousSibling() const = 0;
    virtual Node* getNextSibling() const = 0;
    virtual NamedNodeMap* getAttributes() = 0;  // new reference for an element, else null
    virtual Document* getOwnerDocument() const = 0;
    // The four tree operations return borrowed nodes; see ContainerNode for checks and events.
    virtual Node* insertBefore(Node* newChild, Node* refChild) = 0;
    virtual Node* replaceChild(Node* newChild, Node* oldChild) = 0;
    virtual Node* removeChild(Node* oldChild) = 0;
    virtual Node* appendChild(Node* newChild) = 0;
    virtual bool hasChildNodes() const = 0;
    // New reference. Throws DOMException(NOT_SUPPORTED_ERR) for kinds that cannot be copied.
    virtual Node* cloneNode(bool deep) const = 0;
    virtual void normalize() = 0;
    virtual bool isSupported(const std::string& feature, const std::string& version) const = 0;
    virtual const std::string& getNamespaceURI() const = 0;
    // The part of the node name before its first ':', or empty. A new string.
    virtual std::string getPrefix() const = 0;
    virtual const std::string& getLocalName() const = 0;
    virtual bool hasAttributes() const = 0;
    // Moves the node (and its whole subtree and attributes) to document; elements and attributes
    // re-register their names there, which throws CXMLException(0x441D) on a full name pool.
    virtual void setOwnerDocument(Document* document) = 0;

protected:
    Node() noexcept { addHandleKind(kNodeHandle); }
};

}  // namespace Tessel::XML
