// dom/NamePool.h
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tessel::XML {

class NodeArena;

// One name triple; elements and attributes point at it instead of holding strings.
struct NameEntry {
    std::string qualifiedName;
    std::string namespaceURI;  // empty when the name has no namespace
    std::string localName;     // empty for names made by the non-namespace factories
    bool used = false;
};

// A fixed-capacity open-addressing table of name triples, one per document. Entries are never
// removed or changed, and their addresses stay valid as long as the pool lives.
class NamePool {
public:
    // capacity 0 is taken as 1: the pool needs at least one slot. With an arena, which must
    // outlive the pool, the entries live in the arena's memory.
    explicit NamePool(std::uint32_t capacity, NodeArena* arena = nullptr);
    NamePool(const NamePool&) = delete;
    NamePool& operator=(const NamePool&) = delete;
    virtual ~NamePool();

    // The entry for the triple, filling a free slot for a new one. Throws
    // CXMLException(XML_ERR_NAME_POOL_FULL) when every slot holds another triple.
    const NameEntry* intern(const std::string& namespaceURI, const std::string& localName,
                            const std::string& qualifiedName);

    // h * 33 + byte over uri, local name and qualified name, bytes read as signed.
    static std::uint32_t hash(const std::string& namespaceURI, const std::string& localName,
                              const std::string& qualifiedName) noexcept;
    std::uint32_t getCapacity() const noexcept { return m_capacity; }
    std::uint32_t getUsed() const noexcept { return m_used; }
    // The entry in slot index, or null while the slot is free.
    const NameEntry* slot(std::uint32_t index) const noexcept;

private:
    using FewSlot = std::pair<std::uint32_t, NameEntry*>;
    static constexpr std::size_t kFirstFewSlots = 8;

    NameEntry* find(std::uint32_t index) const noexcept;  // null while the slot is free
    // Files entry, which the pool owns from then on, also when this throws.
    const NameEntry* place(std::uint32_t index, NameEntry* entry);
    NameEntry* newEntry(const std::string& namespaceURI, const std::string& localName,
                        const std::string& qualifiedName);
    void deleteEntry(NameEntry* entry) const noexcept;

    std::uint32_t m_capacity;
    std::uint32_t m_used = 0;
    NodeArena* m_arena;
    // Entries are made on first use. The first few filled slots are kept in a short list by
    // index, in the pool itself while they are few, so a small document does not pay for a
    // slot array of the whole capacity; past that, a slot costs one pointer, and a capacity too
    // large for an array of those keeps only the filled slots. All three place names exactly
    // the same way.
    FewSlot* m_fewSlots;  // m_firstFewSlots, or a heap array of m_fewCapacity
    std::size_t m_fewCount = 0;
    std::size_t m_fewCapacity = kFirstFewSlots;
    FewSlot m_firstFewSlots[kFirstFewSlots];
    std::vector<NameEntry*> m_slots;
    std::unordered_map<std::uint32_t, NameEntry*> m_sparseSlots;
};

}  // namespace Tessel::XML
