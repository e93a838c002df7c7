// dom/NamedNodeMap.h
#pragma once

#include <cstdint>
#include <string>

#include "dom/DOMObject.h"

namespace Tessel::XML {

// Abstract access to a set of nodes by name, by namespace URI with local name, or by index.
// Storage and lookup are left to the derived classes.
class Node;

// A live view of attributes or declarations; results are borrowed.
class NamedNodeMap : public DOMObject {
public:
    virtual Node* getNamedItem(const std::string& name) = 0;
    virtual Node* setNamedItem(Node* arg) = 0;
    virtual Node* removeNamedItem(const std::string& name) = 0;
    virtual Node* item(std::uint32_t index) = 0;
    virtual std::uint32_t getLength() = 0;
    virtual Node* getNamedItemNS(const std::string& namespaceURI, const std::string& localName) = 0;
    virtual Node* setNamedItemNS(Node* arg) = 0;
    virtual Node* removeNamedItemNS(const std::string& namespaceURI,
                                    const std::string& localName) = 0;

protected:
    // Running in the base constructor, this marks every derived map with the handle kind without
    // work in the subclass.
    NamedNodeMap() noexcept { addHandleKind(kNamedNodeMapHandle); }
};

}  // namespace Tessel::XML
