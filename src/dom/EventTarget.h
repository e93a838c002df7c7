// dom/EventTarget.h
#pragma once

#include <string>

#include "dom/DOMObject.h"

namespace Tessel::XML {

class Event;
class EventListener;

// Every node is an event target; the interface has no state.
class EventTarget : public DOMObject {
public:
    // The same triple registered twice is called twice.
    virtual void addEventListener(const std::string& type, EventListener* listener,
                                  bool useCapture) = 0;
    // Removes the first equal registration; nothing when there is none.
    virtual void removeEventListener(const std::string& type, EventListener* listener,
                                     bool useCapture) = 0;
    // Capture, target, bubble. Returns whether a listener cancelled the event; true at once while
    // the document's events are suspended. Throws EventException for an empty type.
    virtual bool dispatchEvent(Event* event) = 0;
};

}  // namespace Tessel::XML
