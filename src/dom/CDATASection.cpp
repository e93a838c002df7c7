// dom/CDATASection.cpp
#include "dom/CDATASection.h"

namespace Tessel::XML {

namespace {
// Gives CDATA sections their constant name and node type, and clones them from a fresh string copy
// of the data.
const std::string kCDATAName = "#cdata-section";
}  // namespace

const std::string& CDATASection::getNodeName() const { return kCDATAName; }

unsigned short CDATASection::getNodeType() const { return CDATA_SECTION_NODE; }

Node* CDATASection::cloneNode(bool) const {
    return new (ownerLink()) CDATASection(ownerLink(), std::string(dataView()));
}

}  // namespace Tessel::XML
