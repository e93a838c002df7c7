// dom/Event.h
#pragma once

#include <string>

#include "dom/DOMObject.h"

namespace Tessel::XML {

class Node;

enum EventPhase : int { CAPTURING_PHASE = 1, AT_TARGET = 2, BUBBLING_PHASE = 3 };

// An event travelling through a tree. It holds no reference on any node it names.
class Event : public DOMObject {
public:
    Event(std::string type, Node* target, bool bubbles, bool cancelable)
        : m_type(std::move(type)), m_target(target), m_bubbles(bubbles), m_cancelable(cancelable) {}

    const std::string& getType() const noexcept { return m_type; }
    Node* getTarget() const noexcept { return m_target; }
    Node* getCurrentTarget() const noexcept { return m_currentTarget; }
    int getEventPhase() const noexcept { return m_eventPhase; }
    bool getBubbles() const noexcept { return m_bubbles; }
    bool getCancelable() const noexcept { return m_cancelable; }
    bool isCancelled() const noexcept { return m_cancelled; }
    bool isStopped() const noexcept { return m_stopped; }

    // For listeners: no further node's listeners run; those of the current node still do.
    void stopPropagation() noexcept { m_stopped = true; }
    // For listeners: marks a cancelable event cancelled, which dispatchEvent then returns.
    void preventDefault() noexcept {
        if (m_cancelable)
            m_cancelled = true;
    }

private:
    friend class SimpleNode;

    std::string m_type;
    Node* m_target;
    Node* m_currentTarget = nullptr;
    int m_eventPhase = CAPTURING_PHASE;
    bool m_bubbles;
    bool m_cancelable;
    bool m_cancelled = false;
    bool m_stopped = false;
};

}  // namespace Tessel::XML
