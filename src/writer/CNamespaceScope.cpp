// writer/CNamespaceScope.cpp
#include "writer/CNamespaceScope.h"

namespace Tessel::XML {

namespace {

// The lookups return references, so a result of "none" needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

// The context must come first: declarePrefix numbers a binding by the stack size minus one, which
// would wrap around on an empty stack.
CNamespaceScope::CNamespaceScope() {
    pushContext();
    declarePrefix("xml", "http://www.w3.org/XML/1998/namespace");
}

void CNamespaceScope::popBindings() {
    if (m_contextStarts.size() <= 1)
        return;
    const std::size_t start = m_contextStarts.back();
    m_contextStarts.pop_back();
    // Lowering the count is the whole removal here: searches stop at m_count, and declarePrefix
    // overwrites the records beyond it.
    if (!m_indexed) {
        m_count = start;
        return;
    }
    // The bindings of the innermost context are the newest, so they sit at the back of every
    // index list they appear in.
    while (m_count > start) {
        const Binding& binding = m_bindings[--m_count];
        m_byPrefix[binding.prefix].pop_back();
        m_byURI[binding.uri].pop_back();
    }
    // The gap between the two limits avoids rebuilding at every step around one of them: the 17th
    // binding builds the indexes, they survive down to 9 and go at 8. Clearing also drops keys
    // whose lists have become empty.
    if (m_count <= kIndexUntil) {
        m_byPrefix.clear();
        m_byURI.clear();
        m_indexed = false;
    }
}

// Expects both maps empty, as they are whenever m_indexed is false. Going upwards keeps each list
// ascending, so its back is the newest binding.
void CNamespaceScope::buildIndex() {
    for (std::size_t position = 0; position < m_count; ++position) {
        m_byPrefix[m_bindings[position].prefix].push_back(position);
        m_byURI[m_bindings[position].uri].push_back(position);
    }
    m_indexed = true;
}

void CNamespaceScope::declarePrefix(const std::string& prefix, const std::string& uri) {
    if (m_count == m_bindings.size())
        m_bindings.emplace_back();
    Binding& binding = m_bindings[m_count];
    binding.prefix = prefix;
    binding.uri = uri;
    binding.context = m_contextStarts.size() - 1;
    const std::size_t position = m_count++;
    // The count is already raised, so buildIndex takes in the new binding too; adding it here as
    // well would list it twice.
    if (m_indexed) {
        m_byPrefix[prefix].push_back(position);
        m_byURI[uri].push_back(position);
    } else if (m_count > kIndexFrom) {
        buildIndex();
    }
}

const std::vector<std::size_t>* CNamespaceScope::find(const Index& index, const std::string& key) {
    const auto found = index.find(key);
    // Popping leaves emptied lists under their keys. Treating them as absent lets callers use
    // back() and size() - 1 on any result.
    if (found == index.end() || found->second.empty())
        return nullptr;
    return &found->second;
}

std::size_t CNamespaceScope::newestWithPrefix(const std::string& prefix) const {
    if (m_indexed) {
        const std::vector<std::size_t>* positions = find(m_byPrefix, prefix);
        return positions == nullptr ? m_count : positions->back();
    }
    // Counting from one above the position keeps the unsigned index from wrapping below zero.
    for (std::size_t i = m_count; i > 0; --i) {
        if (m_bindings[i - 1].prefix == prefix)
            return i - 1;
    }
    return m_count;
}

std::size_t CNamespaceScope::newestWithURI(const std::string& uri) const {
    if (m_indexed) {
        const std::vector<std::size_t>* positions = find(m_byURI, uri);
        return positions == nullptr ? m_count : positions->back();
    }
    for (std::size_t i = m_count; i > 0; --i) {
        if (m_bindings[i - 1].uri == uri)
            return i - 1;
    }
    return m_count;
}

// Without the indexes: the bindings of one context are adjacent, so a search stays within the
// innermost context that binds the name and walks back from its newest binding there.
const std::string& CNamespaceScope::getURI(const std::string& prefix) const {
    if (m_indexed) {
        const std::vector<std::size_t>* positions = find(m_byPrefix, prefix);
        if (positions == nullptr)
            return kEmpty;
        // Start at the newest binding and step back while the context stays the same. With p bound
        // at position 3 in context 1 and at 5 and 7 in context 2, the list is 3, 5, 7: the walk
        // goes from 7 to 5, stops before 3 and returns the URI at 5.
        std::size_t i = positions->size() - 1;
        const std::size_t context = m_bindings[(*positions)[i]].context;
        while (i > 0 && m_bindings[(*positions)[i - 1]].context == context)
            --i;
        return m_bindings[(*positions)[i]].uri;
    }
    std::size_t earliest = newestWithPrefix(prefix);
    if (earliest == m_count)
        return kEmpty;
    const std::size_t context = m_bindings[earliest].context;
    // A match does not end the loop, since a still earlier binding in the same context takes
    // precedence.
    for (std::size_t i = earliest; i > 0 && m_bindings[i - 1].context == context; --i) {
        if (m_bindings[i - 1].prefix == prefix)
            earliest = i - 1;
    }
    return m_bindings[earliest].uri;
}

int CNamespaceScope::getBindingContext(const std::string& prefix) const {
    const std::size_t newest = newestWithPrefix(prefix);
    // Contexts never decrease with position, so the newest binding lies in the innermost context
    // that binds the prefix.
    return newest == m_count ? -1 : static_cast<int>(m_bindings[newest].context);
}

const std::string& CNamespaceScope::getPrefix(const std::string& uri) const {
    if (m_indexed) {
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
        // Never null: the list is not empty, and its last entry always passes the context test.
        return *best;
    }
    const std::size_t newest = newestWithURI(uri);
    if (newest == m_count)
        return kEmpty;
    const std::size_t context = m_bindings[newest].context;
    // An empty prefix sorts before any other, so a default namespace bound to uri in this context
    // wins, and the result then looks the same as "none".
    const std::string* best = &m_bindings[newest].prefix;
    for (std::size_t i = newest; i > 0 && m_bindings[i - 1].context == context; --i) {
        const Binding& binding = m_bindings[i - 1];
        if (binding.uri == uri && binding.prefix < *best)
            best = &binding.prefix;
    }
    return *best;
}

const std::string& CNamespaceScope::getAttributePrefix(const std::string& uri) const {
    const std::string* best = nullptr;
    std::size_t bestContext = 0;
    // Visits the bindings of uri from the newest; false ends the search.
    const auto visit = [&](const Binding& binding) {
        // A candidate has been found and this binding is from a context further out, so nothing
        // better can follow.
        if (best != nullptr && binding.context != bestContext)
            return false;
        // The default namespace does not apply to attributes, and a prefix must still resolve to
        // uri. With p bound to u in context 1 and to v in context 2, a search for u skips p,
        // because getURI gives v.
        if (binding.prefix.empty() || getURI(binding.prefix) != uri)
            return true;
        if (best == nullptr || binding.prefix < *best) {
            best = &binding.prefix;
            bestContext = binding.context;
        }
        return true;
    };
    if (m_indexed) {
        if (const std::vector<std::size_t>* positions = find(m_byURI, uri)) {
            for (std::size_t i = positions->size(); i > 0; --i) {
                if (!visit(m_bindings[(*positions)[i - 1]]))
                    break;
            }
        }
    } else {
        for (std::size_t i = m_count; i > 0; --i) {
            // Bindings of other URIs are passed over without calling visit, so both branches show
            // it the same sequence.
            if (m_bindings[i - 1].uri == uri && !visit(m_bindings[i - 1]))
                break;
        }
    }
    return best != nullptr ? *best : kEmpty;
}

}  // namespace Tessel::XML
