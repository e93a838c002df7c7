// dom/NamePool.cpp
#include "dom/NamePool.h"

#include "dom/CXMLException.h"

namespace Tessel::XML {

namespace {
constexpr std::uint32_t kLargestArray = 1u << 22;
}  // namespace

NamePool::NamePool(std::uint32_t capacity) : m_capacity(capacity == 0 ? 1 : capacity) {
    if (m_capacity <= kLargestArray)
        m_slots.resize(m_capacity);
}

std::unique_ptr<NameEntry>& NamePool::slotRef(std::uint32_t index) {
    return m_slots.empty() ? m_sparseSlots[index] : m_slots[index];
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
        std::unique_ptr<NameEntry>& slot = slotRef(i);
        if (!slot) {
            slot = std::make_unique<NameEntry>(
                NameEntry{qualifiedName, namespaceURI, localName, true});
            ++m_used;
            return slot.get();
        }
        if (slot->namespaceURI == namespaceURI && slot->localName == localName &&
            slot->qualifiedName == qualifiedName)
            return slot.get();
        i = i + 1 == m_capacity ? 0 : i + 1;
    }
    throw CXMLException(XML_ERR_NAME_POOL_FULL);
}

const NameEntry* NamePool::slot(std::uint32_t index) const noexcept {
    if (index >= m_capacity)
        return nullptr;
    if (!m_slots.empty())
        return m_slots[index].get();
    auto it = m_sparseSlots.find(index);
    return it == m_sparseSlots.end() ? nullptr : it->second.get();
}

}  // namespace Tessel::XML
