// dom/CharacterData.h
#pragma once

#include <cstdint>
#include <string>

#include "dom/SimpleNode.h"

namespace Tessel::XML {

// The text-holding leaf shared by Text, Comment and CDATASection.
// Offsets and counts are byte positions in the stored UTF-8; nothing moves them to a character
// boundary, so a caller can cut a multi-byte sequence in two. Every edit fires
// DOMCharacterDataModified, even one that leaves the data as it was.
class CharacterData : public SimpleNode {
public:
    const std::string& getNodeValue() const override;
    void setNodeValue(const std::string& value) override;  // setData

    virtual const std::string& getData() const;  // borrowed; valid until the data changes
    virtual void setData(const std::string& data);
    virtual std::uint32_t getLength() const;
    // A fresh copy of at most count bytes. Throws DOMException(INDEX_SIZE_ERR) unless
    // offset < getLength(), so empty data refuses every offset.
    virtual std::string substringData(std::uint32_t offset, std::uint32_t count) const;
    virtual void appendData(const std::string& arg);
    // The same strict bound: text goes at the end only through appendData.
    virtual void insertData(std::uint32_t offset, const std::string& arg);
    virtual void deleteData(std::uint32_t offset, std::uint32_t count);
    virtual void replaceData(std::uint32_t offset, std::uint32_t count, const std::string& arg);

protected:
    CharacterData(Document* ownerDocument, std::string data)
        : SimpleNode(ownerDocument), m_data(std::move(data)) {}

    void checkOffset(std::uint32_t offset) const;
    // Stores data and fires the event with the old and the new data.
    void changeData(std::string data);

private:
    std::string m_data;
};

}  // namespace Tessel::XML
