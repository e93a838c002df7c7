// dom/Text.h
#pragma once

#include "dom/CharacterData.h"

namespace Tessel::XML {

class Text : public CharacterData {
public:
    Text(Document* ownerDocument, std::string data)
        : CharacterData(ownerDocument, std::move(data)) {
        addHandleKind(kTextHandle);
        setNodeTypeTag(TEXT_NODE);
    }
    Text(Document* ownerDocument, CopiedText data) : CharacterData(ownerDocument, data) {
        addHandleKind(kTextHandle);
        setNodeTypeTag(TEXT_NODE);
    }
    Text(Document* ownerDocument, ArenaText data) noexcept : CharacterData(ownerDocument, data) {
        addHandleKind(kTextHandle);
        setNodeTypeTag(TEXT_NODE);
    }

    const std::string& getNodeName() const override;  // "#text"
    unsigned short getNodeType() const override;
    Node* cloneNode(bool deep) const override;

    // Keeps the bytes before offset and returns a new node of the same kind with the rest
    // (new reference), inserted after this one when it has a parent. Throws
    // DOMException(INDEX_SIZE_ERR) unless offset < getLength().
    virtual Text* splitText(std::uint32_t offset);
};

}  // namespace Tessel::XML
