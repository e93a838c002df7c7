// dom/MutationEvent.cpp
#include "dom/MutationEvent.h"

namespace Tessel::XML {

// Defines the mutation event names and tests whether a type is one of them, comparing it with each
// in turn.
const std::string kDOMSubtreeModified = "DOMSubtreeModified";
const std::string kDOMNodeInserted = "DOMNodeInserted";
const std::string kDOMNodeRemoved = "DOMNodeRemoved";
const std::string kDOMNodeRemovedFromDocument = "DOMNodeRemovedFromDocument";
const std::string kDOMNodeInsertedIntoDocument = "DOMNodeInsertedIntoDocument";
const std::string kDOMAttrModified = "DOMAttrModified";
const std::string kDOMCharacterDataModified = "DOMCharacterDataModified";

bool isMutationEventType(const std::string& type) noexcept {
    // Pointers spare copying the strings. A name defined above but left out of this list would not
    // be recognised.
    for (const std::string* known :
         {&kDOMSubtreeModified, &kDOMNodeInserted, &kDOMNodeRemoved, &kDOMNodeRemovedFromDocument,
          &kDOMNodeInsertedIntoDocument, &kDOMAttrModified, &kDOMCharacterDataModified}) {
        if (type == *known)
            return true;
    }
    return false;
}

}  // namespace Tessel::XML
