// dom/DocumentEvent.h
#pragma once

#include <string>

namespace Tessel::XML {

class Event;

// The document's event factory; an interface without state.
class DocumentEvent {
public:
    // A new MutationEvent (new reference) for one of the seven mutation types. Throws
    // DOMException(NOT_SUPPORTED_ERR) for any other text.
    virtual Event* createEvent(const std::string& type) = 0;
    virtual ~DocumentEvent() = default;
};

}  // namespace Tessel::XML
