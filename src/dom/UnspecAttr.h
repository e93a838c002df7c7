// dom/UnspecAttr.h
#pragma once

#include "dom/Attr.h"

namespace Tessel::XML {

// An attribute supplied by a default declaration instead of the document's text.
class UnspecAttr : public Attr {
public:
    UnspecAttr(Document* ownerDocument, const NameEntry* name, std::string value = std::string());
    UnspecAttr(Document* ownerDocument, const NameEntry* name, CopiedValue value);

    Node* cloneNode(bool deep) const override;  // an UnspecAttr again
    bool getSpecified() const override;         // false
};

}  // namespace Tessel::XML
