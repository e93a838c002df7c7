// dom/MutationEvent.h
#pragma once

#include <string>

#include "dom/Event.h"

namespace Tessel::XML {

// The seven mutation event types.
extern const std::string kDOMSubtreeModified;
extern const std::string kDOMNodeInserted;
extern const std::string kDOMNodeRemoved;
extern const std::string kDOMNodeRemovedFromDocument;
extern const std::string kDOMNodeInsertedIntoDocument;
extern const std::string kDOMAttrModified;
extern const std::string kDOMCharacterDataModified;

// Whether type is one of the seven names, byte for byte.
bool isMutationEventType(const std::string& type) noexcept;

// The kind of change an event reports through getAttrChange, which returns it as a plain int.
enum AttrChangeType : int { MODIFICATION = 1, ADDITION = 2, REMOVAL = 3 };

// Adds the details of a change to an event. They are set during construction and have no setters,
// so each listener reads the same values.
class MutationEvent : public Event {
public:
    // As made by createEvent: bubbling, not cancelable, no target.
    explicit MutationEvent(std::string type) : Event(std::move(type), nullptr, true, false) {}
    // Leaves the three strings empty and m_attrChange at its default, so getAttrChange returns 1
    // even when no attribute is concerned.
    MutationEvent(std::string type, Node* target, bool bubbles, bool cancelable, Node* relatedNode)
        : Event(std::move(type), target, bubbles, cancelable), m_relatedNode(relatedNode) {}
    // For an attribute going from "a" to "b", prevValue is "a", newValue is "b" and attrChange is
    // 1. attrChange is stored unchecked, so the caller must pass an AttrChangeType value.
    MutationEvent(std::string type, Node* target, bool bubbles, bool cancelable, Node* relatedNode,
                  std::string prevValue, std::string newValue, std::string attrName, int attrChange)
        : Event(std::move(type), target, bubbles, cancelable), m_prevValue(std::move(prevValue)),
          m_newValue(std::move(newValue)), m_attrName(std::move(attrName)),
          m_attrChange(attrChange), m_relatedNode(relatedNode) {}

    // The reference points into the event and is valid only while the event lives.
    const std::string& getPrevValue() const noexcept { return m_prevValue; }
    const std::string& getNewValue() const noexcept { return m_newValue; }
    const std::string& getAttrName() const noexcept { return m_attrName; }
    int getAttrChange() const noexcept { return m_attrChange; }
    // Borrowed: a caller that keeps the node beyond the event needs its own reference.
    Node* getRelatedNode() const noexcept { return m_relatedNode; }

private:
    std::string m_prevValue;
    std::string m_newValue;
    std::string m_attrName;
    int m_attrChange = MODIFICATION;
    Node* m_relatedNode = nullptr;  // no reference
};

}  // namespace Tessel::XML
