// dom/Comment.h
#pragma once

#include "dom/CharacterData.h"

namespace Tessel::XML {

class Comment : public CharacterData {
public:
    Comment(Document* ownerDocument, std::string data)
        : CharacterData(ownerDocument, std::move(data)) {}
    Comment(Document* ownerDocument, CopiedText data) : CharacterData(ownerDocument, data) {}

    const std::string& getNodeName() const override;  // "#comment"
    unsigned short getNodeType() const override;
    Node* cloneNode(bool deep) const override;
};

}  // namespace Tessel::XML
