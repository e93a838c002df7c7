// writer/CNamespaceScope.cpp
#include "writer/CNamespaceScope.h"

namespace Tessel::XML {

namespace {

const std::string kEmpty;

}  // namespace

CNamespaceScope::CNamespaceScope() {
    pushContext();
    declarePrefix("xml", "http://www.w3.org/XML/1998/namespace");
}

void CNamespaceScope::popBindings() {
    if (m_contextStarts.size() <= 1)
        return;
    const std::size_t start = m_contextStarts.back();
    m_contextStarts.pop_back();
    // The bindings of the innermost context are the newest, so they sit at the back of every
    // index list they appear in.
    while (m_bindings.size() > start) {
        const Binding& binding = m_bindings.back();
        m_byPrefix[binding.prefix].pop_back();
        m_byURI[binding.uri].pop_back();
        m_bindings.pop_back();
    }
}

void CNamespaceScope::declarePrefix(const std::string& prefix, const std::string& uri) {
    const std::size_t position = m_bindings.size();
    m_bindings.push_back(Binding{prefix, uri, m_contextStarts.size() - 1});
    m_byPrefix[prefix].push_back(position);
    m_byURI[uri].push_back(position);
}

const std::vector<std::size_t>* CNamespaceScope::find(const Index& index, const std::string& key) {
    const auto found = index.find(key);
    if (found == index.end() || found->second.empty())
        return nullptr;
    return &found->second;
}

const std::string& CNamespaceScope::getURI(const std::string& prefix) const {
    const std::vector<std::size_t>* positions = find(m_byPrefix, prefix);
    if (positions == nullptr)
        return kEmpty;
    // Walk back to the earliest binding of the prefix within the innermost context that has one.
    std::size_t i = positions->size() - 1;
    const std::size_t context = m_bindings[(*positions)[i]].context;
    while (i > 0 && m_bindings[(*positions)[i - 1]].context == context)
        --i;
    return m_bindings[(*positions)[i]].uri;
}

int CNamespaceScope::getBindingContext(const std::string& prefix) const {
    const std::vector<std::size_t>* positions = find(m_byPrefix, prefix);
    if (positions == nullptr)
        return -1;
    return static_cast<int>(m_bindings[positions->back()].context);
}

const std::string& CNamespaceScope::getPrefix(const std::string& uri) const {
    const std::vector<std::size_t>* positions = find(m_byURI, uri);
    if (positions == nullptr)
        return kEmpty;
    std::size_t i = positions->size();
    const std::size_t context = m_bindings[(*positions)[i - 1]].context;
    const std::string* best = nullptr;
    for (; i > 0 && m_bindings[(*positions)[i - 1]].context == context; --i) {
        const std::string& prefix = m_bindings[(*positions)[i - 1]].prefix;
        if (best == nullptr || prefix < *best)
            best = &prefix;
    }
    return *best;
}

const std::string& CNamespaceScope::getAttributePrefix(const std::string& uri) const {
    const std::vector<std::size_t>* positions = find(m_byURI, uri);
    if (positions == nullptr)
        return kEmpty;
    const std::string* best = nullptr;
    std::size_t bestContext = 0;
    for (std::size_t i = positions->size(); i > 0; --i) {
        const Binding& binding = m_bindings[(*positions)[i - 1]];
        if (best != nullptr && binding.context != bestContext)
            break;
        if (binding.prefix.empty() || getURI(binding.prefix) != uri)
            continue;
        if (best == nullptr || binding.prefix < *best) {
            best = &binding.prefix;
            bestContext = binding.context;
        }
    }
    return best != nullptr ? *best : kEmpty;
}

}  // namespace Tessel::XML
