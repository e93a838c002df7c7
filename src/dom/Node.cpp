// dom/Node.cpp
#include "dom/Node.h"

namespace Tessel::XML {

// Builds one empty string on first call and shares it by reference.
const std::string& emptyDOMString() noexcept {
    static const std::string empty;
    return empty;
}

}  // namespace Tessel::XML
