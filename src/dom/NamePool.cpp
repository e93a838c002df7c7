// dom/NamePool.cpp
#include "dom/NamePool.h"

#include <algorithm>

#include "dom/CXMLException.h"

namespace Tessel::XML {

namespace {
constexpr std::uint32_t kLargestArray = 1u << 22;
// Filled slots kept in the short list before the pool moves them to its array or map.
constexpr std::size_t kFewSlots = 32;
// Room the short list starts with; a small document has fewer names than that.
constexpr std::size_t kFirstFewSlots = 8;

bool beforeIndex(const std::pair<std::uint32_t, std::unique_ptr<NameEntry>>& slot,
                 std::uint32_t index) noexcept {
    return slot.first < index;
}
}  // namespace

NamePool::NamePool(std::uint32_t capacity) : m_capacity(capacity == 0 ? 1 : capacity) {
    // An array as small as the short list would be costs no more than the list.
    if (m_capacity <= kFewSlots)
        m_slots.resize(m_capacity);
}

NameEntry* NamePool::find(std::uint32_t index) const noexcept {
    if (!m_slots.empty())
        return m_slots[index].get();
    if (!m_sparseSlots.empty()) {
        auto it = m_sparseSlots.find(index);
        return it == m_sparseSlots.end() ? nullptr : it->second.get();
    }
    auto it = std::lower_bound(m_fewSlots.begin(), m_fewSlots.end(), index, beforeIndex);
    return it != m_fewSlots.end() && it->first == index ? it->second.get() : nullptr;
}

const NameEntry* NamePool::place(std::uint32_t index, std::unique_ptr<NameEntry> entry) {
    if (m_slots.empty() && m_sparseSlots.empty() && m_fewSlots.size() == kFewSlots) {
        // The short list is full: its entries move over whole, or not at all.
        if (m_capacity <= kLargestArray) {
            std::vector<std::unique_ptr<NameEntry>> slots(m_capacity);
            for (auto& slot : m_fewSlots)
                slots[slot.first] = std::move(slot.second);
            m_slots = std::move(slots);
        } else {
            std::unordered_map<std::uint32_t, std::unique_ptr<NameEntry>> sparse;
            for (auto& slot : m_fewSlots)
                sparse.emplace(slot.first, nullptr);
            for (auto& slot : m_fewSlots)
                sparse[slot.first] = std::move(slot.second);
            m_sparseSlots = std::move(sparse);
        }
        m_fewSlots.clear();
        m_fewSlots.shrink_to_fit();
    }
    NameEntry* placed = entry.get();
    if (!m_slots.empty()) {
        m_slots[index] = std::move(entry);
    } else if (!m_sparseSlots.empty()) {
        m_sparseSlots[index] = std::move(entry);
    } else {
        if (m_fewSlots.size() == m_fewSlots.capacity())
            m_fewSlots.reserve(m_fewSlots.empty() ? kFirstFewSlots
                                                  : std::min(2 * m_fewSlots.size(), kFewSlots));
        auto it = std::lower_bound(m_fewSlots.begin(), m_fewSlots.end(), index, beforeIndex);
        m_fewSlots.emplace(it, index, std::move(entry));
    }
    ++m_used;
    return placed;
}

NamePool::~NamePool() = default;

std::uint32_t NamePool::hash(const std::string& namespaceURI, const std::string& localName,
                             const std::string& qualifiedName) noexcept {
    std::uint32_t h = 0;
    for (const std::string* part : {&namespaceURI, &localName, &qualifiedName}) {
        for (const char c : *part) {
            // Bytes count as signed, so 0x80 to 0xFF pull the hash down; the placement of every
            // name depends on it.
            const auto b = static_cast<std::int32_t>(static_cast<signed char>(c));
            h = h * 33u + static_cast<std::uint32_t>(b);
        }
    }
    return h;
}

const NameEntry* NamePool::intern(const std::string& namespaceURI, const std::string& localName,
                                  const std::string& qualifiedName) {
    std::uint32_t i = hash(namespaceURI, localName, qualifiedName) % m_capacity;
    for (std::uint32_t probes = 0; probes < m_capacity; ++probes) {
        const NameEntry* slot = find(i);
        if (slot == nullptr)
            return place(i, std::unique_ptr<NameEntry>(
                                new NameEntry{qualifiedName, namespaceURI, localName, true}));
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
