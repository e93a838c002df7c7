// builder/TreeWalk.h
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string_view>
#include <vector>

#include "dom/CharacterData.h"
#include "dom/Node.h"
#include "dom/SimpleNode.h"

namespace Tessel::XML {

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

// The data of a text, CDATA or comment node, read in place: the value as a string would have to
// be made for text still kept in the document's arena.
inline std::string_view textOf(const Node* node) {
    return static_cast<const CharacterData*>(node)->dataView();
}

// Hands a run on in one call; only text beyond the range of int is cut into several.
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

}  // namespace Tessel::XML
