// dom/NamePool.cpp
#include "dom/NamePool.h"

#include <algorithm>
#include <new>

#include "dom/CXMLException.h"
#include "dom/NodeArena.h"

namespace Tessel::XML {

namespace {
// Interns name triples: intern hashes the three strings to a start slot, probes forward with find,
// and returns the matching entry or has newEntry build one and place file it. Slot numbers are
// logical. The filled slots sit in a sorted short list, an array of the whole capacity or a hash
// map, and whichever of the array and map is non-empty is used before the list. A full list moves
// to one of them for good.
constexpr std::uint32_t kLargestArray = 1u << 22;
// Filled slots kept in the short list before the pool moves them to its array or map.
constexpr std::size_t kFewSlots = 32;

bool beforeIndex(const std::pair<std::uint32_t, NameEntry*>& slot, std::uint32_t index) noexcept {
    return slot.first < index;
}
}  // namespace

NamePool::NamePool(std::uint32_t capacity, NodeArena* arena)
    : m_capacity(capacity == 0 ? 1 : capacity), m_arena(arena), m_fewSlots(m_firstFewSlots) {
    // An array as small as the short list would be costs no more than the list.
    if (m_capacity <= kFewSlots)
        m_slots.resize(m_capacity);
}

// index must be below the capacity, as the array is read without a check; intern keeps it there by
// modulo and wrap, slot by its own test.
NameEntry* NamePool::find(std::uint32_t index) const noexcept {
    if (!m_slots.empty())
        return m_slots[index];
    if (!m_sparseSlots.empty()) {
        auto it = m_sparseSlots.find(index);
        return it == m_sparseSlots.end() ? nullptr : it->second;
    }
    const FewSlot* begin = m_fewSlots;
    const FewSlot* end = begin + m_fewCount;
    const FewSlot* it = std::lower_bound(begin, end, index, beforeIndex);
    return it != end && it->first == index ? it->second : nullptr;
}

const NameEntry* NamePool::place(std::uint32_t index, NameEntry* entry) {
    // Takes ownership before anything below can throw: if an allocation fails, the destructor
    // deletes the entry. Clearing the pointer at the end leaves the entry to the pool.
    struct Owner {
        const NamePool& pool;
        NameEntry* entry;
        ~Owner() {
            if (entry != nullptr)
                pool.deleteEntry(entry);
        }
    } owner{*this, entry};
    if (m_slots.empty() && m_sparseSlots.empty() && m_fewCount == kFewSlots) {
        // The short list is full: its entries move over whole, or not at all.
        if (m_capacity <= kLargestArray) {
            // Value-initialised, so a slot not copied below is null, which find reports as free. A
            // capacity of 1000 gives 1000 pointers; above 4,194,304 the map is used instead.
            std::vector<NameEntry*> slots(m_capacity);
            for (std::size_t i = 0; i < m_fewCount; ++i)
                slots[m_fewSlots[i].first] = m_fewSlots[i].second;
            m_slots = std::move(slots);
        } else {
            std::unordered_map<std::uint32_t, NameEntry*> sparse;
            for (std::size_t i = 0; i < m_fewCount; ++i)
                sparse.emplace(m_fewSlots[i].first, m_fewSlots[i].second);
            m_sparseSlots = std::move(sparse);
        }
        if (m_fewSlots != m_firstFewSlots)
            delete[] m_fewSlots;
        m_fewSlots = m_firstFewSlots;
        m_fewCount = 0;
        m_fewCapacity = kFirstFewSlots;
    }
    if (!m_slots.empty()) {
        m_slots[index] = entry;
    } else if (!m_sparseSlots.empty()) {
        m_sparseSlots[index] = entry;
    } else {
        if (m_fewCount == m_fewCapacity) {
            const std::size_t capacity = std::min(2 * m_fewCapacity, kFewSlots);
            auto* grown = new FewSlot[capacity];
            std::copy(m_fewSlots, m_fewSlots + m_fewCount, grown);
            if (m_fewSlots != m_firstFewSlots)
                delete[] m_fewSlots;
            m_fewSlots = grown;
            m_fewCapacity = capacity;
        }
        FewSlot* end = m_fewSlots + m_fewCount;
        FewSlot* it = std::lower_bound(m_fewSlots, end, index, beforeIndex);
        // Opens a gap at the sorted position. The ranges overlap, so the copy must run from the
        // back: adding 5 to 2, 7, 9 shifts 9, then 7.
        std::copy_backward(it, end, end + 1);
        *it = FewSlot(index, entry);
        ++m_fewCount;
    }
    owner.entry = nullptr;
    ++m_used;
    return entry;
}

NameEntry* NamePool::newEntry(const std::string& namespaceURI, const std::string& localName,
                              const std::string& qualifiedName) {
    if (m_arena == nullptr)
        return new NameEntry{qualifiedName, namespaceURI, localName, true};
    static_assert(sizeof(NameEntry) <= 256 && alignof(NameEntry) <= 8);
    // Never null at this size; the bytes stay with the arena if a copy throws.
    char* bytes = m_arena->allocateBytes(sizeof(NameEntry));
    if (bytes == nullptr)
        throw std::bad_alloc();
    return new (bytes) NameEntry{qualifiedName, namespaceURI, localName, true};
}

// With an arena just the destructor runs, which releases the strings' own memory; the entry's
// bytes stay with the arena.
void NamePool::deleteEntry(NameEntry* entry) const noexcept {
    if (m_arena == nullptr)
        delete entry;
    else
        entry->~NameEntry();
}

NamePool::~NamePool() {
    // After a move to the array or map the list count is zero, so no entry is deleted twice.
    for (std::size_t i = 0; i < m_fewCount; ++i)
        deleteEntry(m_fewSlots[i].second);
    if (m_fewSlots != m_firstFewSlots)
        delete[] m_fewSlots;
    for (NameEntry* entry : m_slots) {
        if (entry != nullptr)
            deleteEntry(entry);
    }
    for (auto& slot : m_sparseSlots)
        deleteEntry(slot.second);
}

std::uint32_t NamePool::hash(const std::string& namespaceURI, const std::string& localName,
                             const std::string& qualifiedName) noexcept {
    std::uint32_t h = 0;
    for (const std::string* part : {&namespaceURI, &localName, &qualifiedName}) {
        for (const char c : *part) {
            // Bytes count as signed, so 0x80 to 0xFF pull the hash down; the placement of every
            // name depends on it.
            const auto b = static_cast<std::int32_t>(static_cast<signed char>(c));
            // Unsigned arithmetic wraps modulo 2^32. An empty URI with "a" for both other parts
            // gives 97, then 97 * 33 + 97 = 3298. No separator is mixed in, so "ab" + "c" and "a"
            // + "bc" collide, and intern must compare all three strings.
            h = h * 33u + static_cast<std::uint32_t>(b);
        }
    }
    return h;
}

const NameEntry* NamePool::intern(const std::string& namespaceURI, const std::string& localName,
                                  const std::string& qualifiedName) {
    // Hash 3298 with a capacity of 100 starts at slot 98, goes on to 99, then wraps to 0.
    std::uint32_t i = hash(namespaceURI, localName, qualifiedName) % m_capacity;
    for (std::uint32_t probes = 0; probes < m_capacity; ++probes) {
        const NameEntry* slot = find(i);
        // A free slot ends the search: entries are never removed, so a match would have been filed
        // before this gap.
        if (slot == nullptr)
            return place(i, newEntry(namespaceURI, localName, qualifiedName));
        if (slot->namespaceURI == namespaceURI && slot->localName == localName &&
            slot->qualifiedName == qualifiedName)
            return slot;
        i = i + 1 == m_capacity ? 0 : i + 1;
    }
    throw CXMLException(XML_ERR_NAME_POOL_FULL);
}

const NameEntry* NamePool::slot(std::uint32_t index) const noexcept {
    return index < m_capacity ? find(index) : nullptr;
}

}  // namespace Tessel::XML
