// dom/DeclMap.h
#pragma once

#include <cstdint>

#include "dom/NamedNodeMap.h"

namespace Tessel::XML {

class Document;

// A read-only live view of the document's children of one node type. It holds no reference
// on the document; a map made for a document type without a document is empty.
class DeclMap : public NamedNodeMap {
public:
    DeclMap(Document* document, unsigned short nodeType) noexcept
        : m_document(document), m_nodeType(nodeType) {}

    void autorelease(DOMAutoReleasePool* pool) override;  // null: the document's pool
    Node* getNamedItem(const std::string& name) override;
    Node* setNamedItem(Node* arg) override;                   // throws NO_MODIFICATION_ALLOWED_ERR
    Node* removeNamedItem(const std::string& name) override;  // throws the same
    Node* item(std::uint32_t index) override;
    std::uint32_t getLength() override;
    Node* getNamedItemNS(const std::string& namespaceURI, const std::string& localName) override;
    Node* setNamedItemNS(Node* arg) override;  // throws the same
    Node* removeNamedItemNS(const std::string& namespaceURI,
                            const std::string& localName) override;  // throws the same

private:
    Document* m_document;
    unsigned short m_nodeType;
};

}  // namespace Tessel::XML
