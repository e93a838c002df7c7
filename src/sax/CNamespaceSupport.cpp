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
    if (!m_contexts.empty())
        m_contexts.pop_back();
}

bool CNamespaceSupport::declarePrefix(const std::string& prefix, const std::string& uri) {
    // multimap::insert puts an equal key behind the existing ones, so the earliest binding of
    // a prefix stays first. std::string orders by unsigned bytes.
    if (!m_contexts.empty())
        m_contexts.back().insert({prefix, uri});
    return true;
}

const std::string& CNamespaceSupport::getURI(const std::string& prefix) const {
    for (auto context = m_contexts.rbegin(); context != m_contexts.rend(); ++context) {
        auto found = context->find(prefix);
        if (found != context->end())
            return found->second;
    }
    return kEmpty;
}

const std::string& CNamespaceSupport::getPrefix(const std::string& uri) const {
    for (auto context = m_contexts.rbegin(); context != m_contexts.rend(); ++context)
        for (const auto& binding : *context)
            if (binding.second == uri)
                return binding.first;
    return kEmpty;
}

const std::string& CNamespaceSupport::getAttributePrefix(const std::string& uri) const {
    for (auto context = m_contexts.rbegin(); context != m_contexts.rend(); ++context)
        for (const auto& binding : *context)
            if (!binding.first.empty() && binding.second == uri && getURI(binding.first) == uri)
                return binding.first;
    return kEmpty;
}

}  // namespace Tessel::XML
