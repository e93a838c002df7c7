// dom/Comment.h
#pragma once

#include "dom/CharacterData.h"

namespace Tessel::XML {

// A childless node whose text is handled by CharacterData. The constructors differ only in the
// form the text arrives in; both set the type tag to the value getNodeType() returns.
class Comment : public CharacterData {
public:
    Comment(Document* ownerDocument, std::string data)
        : CharacterData(ownerDocument, std::move(data)) {
        setNodeTypeTag(COMMENT_NODE);
    }
    Comment(Document* ownerDocument, CopiedText data) : CharacterData(ownerDocument, data) {
        setNodeTypeTag(COMMENT_NODE);
    }

    const std::string& getNodeName() const override;  // "#comment"
    unsigned short getNodeType() const override;
    Node* cloneNode(bool deep) const override;
};

}  // namespace Tessel::XML
