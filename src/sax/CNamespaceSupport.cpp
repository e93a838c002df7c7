// sax/CNamespaceSupport.cpp
#include "sax/CNamespaceSupport.h"

namespace Tessel::XML {

namespace {

const std::string kEmpty;

}  // namespace

CNamespaceSupport::CNamespaceSupport() {
    pushContext();
    declarePrefix("xml", "http://www.w3.org/XML/1998/namespace");
}

void CNamespaceSupport::pushContext() { m_contexts.emplace_back(); }

void CNamespaceSupport::popContext() {
    if (m_contexts.empty())
        return;
    // The innermost context's entries are the last ones of every index list they are in.
    // An emptied list stays, meaning no binding: documents declare the same prefixes over
    // and over, and the next declaration then finds its entry and its room in place.
    for (const Binding& binding : m_contexts.back()) {
        for (auto [index, key] :
             {std::pair{&m_byPrefix, &binding.first}, std::pair{&m_byURI, &binding.second}})
            index->find(*key)->second.pop_back();
    }
    m_contexts.pop_back();
}

bool CNamespaceSupport::declarePrefix(const std::string& prefix, const std::string& uri) {
    if (m_contexts.empty())
        return true;
    // multimap::insert puts an equal key behind the existing ones, so the earliest binding of
    // a prefix stays first. std::string orders by unsigned bytes.
    const Binding& binding = *m_contexts.back().insert({prefix, uri});
    const std::size_t context = m_contexts.size() - 1;
    m_byPrefix[prefix].emplace_back(context, &binding);
    m_byURI[uri].emplace_back(context, &binding);
    return true;
}

const std::string& CNamespaceSupport::getURI(const std::string& prefix) const {
    auto found = m_byPrefix.find(prefix);
    if (found == m_byPrefix.end() || found->second.empty())
        return kEmpty;
    // The innermost context's bindings of the prefix, in declaration order: the first counts.
    const auto& entries = found->second;
    std::size_t first = entries.size() - 1;
    while (first > 0 && entries[first - 1].first == entries.back().first)
        --first;
    return entries[first].second->second;
}

const std::string& CNamespaceSupport::getPrefix(const std::string& uri) const {
    auto found = m_byURI.find(uri);
    if (found == m_byURI.end() || found->second.empty())
        return kEmpty;
    const auto& entries = found->second;
    const std::size_t context = entries.back().first;
    const std::string* best = nullptr;
    for (auto e = entries.rbegin(); e != entries.rend() && e->first == context; ++e)
        if (best == nullptr || e->second->first < *best)
            best = &e->second->first;
    return *best;
}

const std::string& CNamespaceSupport::getAttributePrefix(const std::string& uri) const {
    auto found = m_byURI.find(uri);
    if (found == m_byURI.end() || found->second.empty())
        return kEmpty;
    const auto& entries = found->second;
    auto e = entries.rbegin();
    while (e != entries.rend()) {
        const std::size_t context = e->first;
        const std::string* best = nullptr;
        for (; e != entries.rend() && e->first == context; ++e) {
            const std::string& prefix = e->second->first;
            if (!prefix.empty() && (best == nullptr || prefix < *best) && getURI(prefix) == uri)
                best = &prefix;
        }
        if (best != nullptr)
            return *best;
    }
    return kEmpty;
}

}  // namespace Tessel::XML
