// dom/NamePool.cpp
#include "dom/NamePool.h"

#include "dom/CXMLException.h"

namespace Tessel::XML {

NamePool::NamePool(std::uint32_t capacity)
    : m_capacity(capacity == 0 ? 1 : capacity), m_slots(m_capacity) {}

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
        std::unique_ptr<NameEntry>& slot = m_slots[i];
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
    return index < m_capacity ? m_slots[index].get() : nullptr;
}

}  // namespace Tessel::XML
