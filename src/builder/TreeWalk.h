// builder/TreeWalk.h
#pragma once

#include <vector>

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

}  // namespace Tessel::XML
