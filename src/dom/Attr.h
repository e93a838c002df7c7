// dom/Attr.h
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dom/SimpleNode.h"

namespace Tessel::XML {

class Element;
struct NameEntry;

// An attribute written in the document. Its parent link is its owner element and its
// next-sibling link the next attribute of that element; getParentNode still answers null.
class Attr : public SimpleNode {
public:
    // name must be an entry of ownerDocument's name pool.
    Attr(Document* ownerDocument, const NameEntry* name, std::string value = std::string());
    // The loader's form: the value stays in the document's arena until a string of it is
    // asked for.
    Attr(Document* ownerDocument, const NameEntry* name, ArenaText value) noexcept;
    ~Attr() override;

    const std::string& getNodeName() const override;
    const std::string& getNodeValue() const override;
    void setNodeValue(const std::string& value) override;
    unsigned short getNodeType() const override;
    Node* getParentNode() const override;  // always null
    Node* getPreviousSibling() const override;
    Node* cloneNode(bool deep) const override;  // same class, no owner element
    const std::string& getNamespaceURI() const override;
    const std::string& getLocalName() const override;
    void setOwnerDocument(Document* document) override;

    virtual const std::string& getName() const;
    virtual bool getSpecified() const;
    virtual const std::string& getValue() const;
    // Fires DOMAttrModified on the owner element when there is one.
    virtual void setValue(const std::string& value);
    virtual Element* getOwnerElement() const;

    // A value in the arena or inside the string: nothing that the destructor would free.
    bool holdsOnlyArenaMemory() const noexcept {
        return textInArena() || m_storage.string.capacity() < 16;
    }
    // The value where it lies, NUL-terminated, with no string made of an arena copy.
    const char* valueText() const noexcept {
        return textInArena() ? m_storage.arena.text : m_storage.string.c_str();
    }
    std::string_view valueView() const noexcept {
        return textInArena() ? std::string_view(m_storage.arena.text, m_storage.arena.length)
                             : std::string_view(m_storage.string);
    }
    const NameEntry* getNameEntry() const noexcept { return m_name; }

private:
    friend class Element;

    // The value as a string, made from the arena copy the first time one is needed.
    std::string& value() const;

    const NameEntry* m_name;
    union Storage {
        Storage() noexcept {}
        ~Storage() {}
        std::string string;  // while !textInArena()
        ArenaText arena;     // while textInArena()
    };
    mutable Storage m_storage;
    std::uint64_t m_order = 0;  // position among its element's attributes, for lookups
};

}  // namespace Tessel::XML
