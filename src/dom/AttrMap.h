// dom/AttrMap.h
#pragma once

#include <cstdint>

#include "dom/NamedNodeMap.h"

namespace Tessel::XML {

class Attr;
class Document;
class Element;

// The live view of an element's attributes. It holds no reference on the element.
class AttrMap : public NamedNodeMap {
public:
    explicit AttrMap(Element* element) noexcept : m_element(element) {}

    void autorelease(DOMAutoReleasePool* pool) override;  // null: the element's document's pool
    Node* getNamedItem(const std::string& name) override;
    Node* setNamedItem(Node* arg) override;
    Node* removeNamedItem(const std::string& name) override;  // null when there is none
    Node* item(std::uint32_t index) override;
    std::uint32_t getLength() override;
    Node* getNamedItemNS(const std::string& namespaceURI, const std::string& localName) override;
    Node* setNamedItemNS(Node* arg) override;
    Node* removeNamedItemNS(const std::string& namespaceURI, const std::string& localName) override;

    Element* getElement() const noexcept { return m_element; }

private:
    Element* m_element;
    // Where the last item() ended, valid while the document's change count is unchanged.
    Document* m_cacheDocument = nullptr;
    std::uint64_t m_cacheStamp = 0;
    std::uint32_t m_cacheIndex = 0;
    Attr* m_cacheAttr = nullptr;
};

}  // namespace Tessel::XML
