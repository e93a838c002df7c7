// dom/CDATASection.h
#pragma once

#include "dom/Text.h"

namespace Tessel::XML {

// Text that is kept apart from its neighbours: normalize never merges it.
class CDATASection : public Text {
public:
    CDATASection(Document* ownerDocument, std::string data)
        : Text(ownerDocument, std::move(data)) {
        setNodeTypeTag(CDATA_SECTION_NODE);
    }
    CDATASection(Document* ownerDocument, CopiedText data) : Text(ownerDocument, data) {
        setNodeTypeTag(CDATA_SECTION_NODE);
    }
    CDATASection(Document* ownerDocument, ArenaText data) noexcept : Text(ownerDocument, data) {
        setNodeTypeTag(CDATA_SECTION_NODE);
    }

    const std::string& getNodeName() const override;  // "#cdata-section"
    unsigned short getNodeType() const override;
    Node* cloneNode(bool deep) const override;
};

}  // namespace Tessel::XML
