// dom/NodeList.h
#pragma once

#include <cstdint>

#include "dom/DOMObject.h"

namespace Tessel::XML {

class Node;

// A live, ordered list of nodes; it holds no reference on the nodes it lists.
class NodeList : public DOMObject {
public:
    // Borrowed, or null past the end.
    virtual Node* item(std::uint32_t index) = 0;
    virtual std::uint32_t getLength() = 0;

protected:
    NodeList() noexcept { addHandleKind(kNodeListHandle); }
};

}  // namespace Tessel::XML
