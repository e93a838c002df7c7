// dom/UnspecAttr.cpp
#include "dom/UnspecAttr.h"

namespace Tessel::XML {

UnspecAttr::UnspecAttr(Document* ownerDocument, const NameEntry* name, std::string value)
    : Attr(ownerDocument, name, std::move(value)) {}

UnspecAttr::UnspecAttr(Document* ownerDocument, const NameEntry* name, CopiedValue value)
    : Attr(ownerDocument, name, value) {}

Node* UnspecAttr::cloneNode(bool) const {
    // The copy is built as an UnspecAttr with the same name entry and value, so getSpecified()
    // stays false for it; the deep flag plays no part.
    return new (ownerLink()) UnspecAttr(ownerLink(), getNameEntry(), getValue());
}

bool UnspecAttr::getSpecified() const { return false; }

}  // namespace Tessel::XML
