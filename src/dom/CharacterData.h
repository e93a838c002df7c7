// dom/CharacterData.h
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "dom/SimpleNode.h"

namespace Tessel::XML {

// Text that the builder copied into the document's arena, followed by a NUL byte.
struct ArenaText {
    const char* text;
    std::size_t length;
};

// Text copied from the caller's buffer into the node, with no string in between.
struct CopiedText {
    std::string_view text;
};

// The text-holding leaf shared by Text, Comment and CDATASection.
// Offsets and counts are byte positions in the stored UTF-8; nothing moves them to a character
// boundary, so a caller can cut a multi-byte sequence in two. Every edit fires
// DOMCharacterDataModified, even one that leaves the data as it was.
class CharacterData : public SimpleNode {
public:
    ~CharacterData() override;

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

    // The data without a copy, and the same as a NUL-terminated text; both valid until the
    // data changes. Unlike getData, they never make a string of text that is still in the
    // arena.
    std::string_view dataView() const noexcept {
        if (textInArena())
            return std::string_view(m_storage.arena.text, m_storage.arena.length);
        if (textInNode())
            return std::string_view(m_storage.bytes, inlineLength());
        return std::string_view(*m_storage.string);
    }
    const char* dataText() const noexcept {
        if (textInArena())
            return m_storage.arena.text;
        if (textInNode())
            return m_storage.bytes;
        return m_storage.string->c_str();
    }
    // The data is in the arena or inside the node: nothing that its destructor would free.
    bool holdsOnlyArenaMemory() const noexcept { return textInArena() || textInNode(); }
    // The slots its detached arena can keep of node, a character data node, in place of its
    // destructor (see SimpleNode::droppableSlots).
    static std::size_t droppableSlotsOf(const SimpleNode* node, NodeArena*& arena) noexcept {
        return static_cast<const CharacterData*>(node)->holdsOnlyArenaMemory()
                   ? ownSlot(node, arena)
                   : 0;
    }

protected:
    CharacterData(Document* ownerDocument, std::string data) : SimpleNode(ownerDocument) {
        m_storage.string = new std::string(std::move(data));
        addHandleKind(kCharacterDataHandle);
    }
    CharacterData(Document* ownerDocument, CopiedText data) : SimpleNode(ownerDocument) {
        if (data.text.size() < kInlineRoom) {
            // The last byte tells the length: room minus one minus the length, so that a
            // text that fills the room has its terminating NUL there.
            data.text.copy(m_storage.bytes, data.text.size());
            m_storage.bytes[data.text.size()] = '\0';
            m_storage.bytes[kInlineRoom - 1] =
                static_cast<char>(kInlineRoom - 1 - data.text.size());
            setTextMode(kTextInNodeFlag);
        } else {
            m_storage.string = new std::string(data.text);
        }
        addHandleKind(kCharacterDataHandle);
    }
    CharacterData(Document* ownerDocument, ArenaText data) noexcept : SimpleNode(ownerDocument) {
        m_storage.arena = data;
        setTextMode(kTextInArenaFlag);
        addHandleKind(kCharacterDataHandle);
    }

    void checkOffset(std::uint32_t offset) const;
    // Stores data and fires the event with the old and the new data.
    void changeData(std::string data);

private:
    // The data as a string, made from the arena or node copy the first time one is needed.
    std::string& data() const;

    // Text short enough is kept in the node itself, with its NUL.
    static constexpr std::size_t kInlineRoom = sizeof(ArenaText);
    std::size_t inlineLength() const noexcept {
        return kInlineRoom - 1 - static_cast<unsigned char>(m_storage.bytes[kInlineRoom - 1]);
    }

    union Storage {
        Storage() noexcept {}
        ~Storage() {}
        std::string* string;      // owned, while in neither the arena nor the node
        ArenaText arena;          // while textInArena()
        char bytes[kInlineRoom];  // while textInNode()
    };
    mutable Storage m_storage;
};

}  // namespace Tessel::XML
