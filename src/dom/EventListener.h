// dom/EventListener.h
#pragma once

#include <string>
#include <vector>

namespace Tessel::XML {

class Event;

// Called by dispatch; never created, owned or freed by the object model. Whatever it throws is
// dropped by the dispatch.
class EventListener {
public:
    virtual void handleEvent(Event* event) = 0;
    virtual ~EventListener() = default;
};

// One registration on a node.
struct EventListenerEntry {
    std::string type;
    EventListener* listener;  // not owned
    bool useCapture;
};

// A node's registrations in registration order; created on the first addEventListener.
using EventListenerList = std::vector<EventListenerEntry>;

}  // namespace Tessel::XML
