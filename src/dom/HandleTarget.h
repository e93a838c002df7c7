// dom/HandleTarget.h
#pragma once

#include <cstdint>

namespace Tessel::XML {

// The kinds an object handed to the host as a handle belongs to, one bit each. Each class of the
// chain adds its own bit as it is constructed, so an object carries the bits of every class it
// derives from, and the exports tell a handle's kind from the object alone.
enum HandleKind : std::uint32_t {
    kObjectHandle = 1u << 0,
    kNodeHandle = 1u << 1,
    kCharacterDataHandle = 1u << 2,
    kTextHandle = 1u << 3,
    kAttrHandle = 1u << 4,
    kElementHandle = 1u << 5,
    kDocumentHandle = 1u << 6,
    kDocumentTypeHandle = 1u << 7,
    kNotationHandle = 1u << 8,
    kProcessingInstructionHandle = 1u << 9,
    kNodeListHandle = 1u << 10,
    kNamedNodeMapHandle = 1u << 11,
    kWriterHandle = 1u << 12,
    kImplementationHandle = 1u << 13,
    kContainerHandle = 1u << 14,  // a node that can have children
    kChildNodeListHandle = 1u << 15,
};

// The first base of everything the host holds a handle to: object-model objects, writers and
// implementations. Polymorphic, so that it sits at the start of each of them and a handle, the
// address of the object, is also its address.
class HandleTarget {
public:
    HandleTarget(const HandleTarget&) = delete;
    HandleTarget& operator=(const HandleTarget&) = delete;

    std::uint32_t handleKinds() const noexcept { return m_handleKinds; }
    // The node type a node's class gives it, read with its kinds and without a virtual call;
    // 0 for objects that are not nodes and for nodes that do not tell it here.
    std::uint8_t nodeTypeTag() const noexcept { return m_nodeTypeTag; }

protected:
    explicit HandleTarget(std::uint32_t kinds) noexcept
        : m_handleKinds(static_cast<std::uint16_t>(kinds)) {}
    virtual ~HandleTarget() = default;
    void addHandleKind(std::uint32_t kind) noexcept {
        m_handleKinds = static_cast<std::uint16_t>(m_handleKinds | kind);
    }
    // Set by each concrete node class in its constructor, a derived class after its base.
    void setNodeTypeTag(std::uint8_t type) noexcept { m_nodeTypeTag = type; }

private:
    // Two bytes, one of flags and one of node type: with the reference count of an
    // object-model object they fill the word behind the table pointer, so the kinds make no
    // object bigger.
    std::uint16_t m_handleKinds;

protected:
    // Flags of the derived classes, kept here where the padding has room for them.
    mutable std::uint8_t m_targetFlags = 0;

private:
    std::uint8_t m_nodeTypeTag = 0;
};

}  // namespace Tessel::XML
