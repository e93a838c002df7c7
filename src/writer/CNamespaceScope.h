// writer/CNamespaceScope.h
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tessel::XML {

// The namespace bindings in scope in the writer's output: a stack of contexts, innermost last,
// answering getURI and getPrefix as CNamespaceSupport does. A few bindings are searched in
// place; once many are in scope they are indexed by prefix and by URI, so a lookup costs the
// same at any depth (a support that scans every context outwards would make deep documents
// quadratic). An empty context costs one integer.
class CNamespaceScope {
public:
    // One base context binding "xml" to the XML namespace.
    CNamespaceScope();

    void pushContext() { m_contextStarts.push_back(m_count); }
    // Removes the innermost context with its bindings; the base context always stays, so
    // unbalanced pops cannot leave the scope without one.
    void popContext() {
        if (m_contextStarts.size() > 1 && m_contextStarts.back() == m_count)
            m_contextStarts.pop_back();  // an empty context: nothing to unbind
        else
            popBindings();
    }
    // Adds to the innermost context, behind any binding of the same prefix there.
    void declarePrefix(const std::string& prefix, const std::string& uri);
    // The URI of the earliest binding of prefix in the innermost context that binds it, or an
    // empty string. The reference stays valid until the next change of the scope.
    const std::string& getURI(const std::string& prefix) const;
    // The first prefix in byte order bound to uri in the innermost context that binds it, or an
    // empty string. Shadowing by inner contexts is not considered. Valid as getURI's result.
    const std::string& getPrefix(const std::string& uri) const;
    // The innermost non-empty prefix whose binding in scope (getURI) is uri, the first in byte
    // order within one context; an empty string when there is none. Valid as getURI's result.
    const std::string& getAttributePrefix(const std::string& uri) const;
    // The position (0 for the base) of the innermost context that binds prefix, or -1.
    int getBindingContext(const std::string& prefix) const;
    // Whether "xml" is the only binding in scope: no prefix and no default namespace is bound.
    bool onlyXMLBound() const noexcept { return m_count == 1; }
    // Contexts on the stack, the base included.
    int getDepth() const { return static_cast<int>(m_contextStarts.size()); }

private:
    struct Binding {
        std::string prefix;
        std::string uri;
        std::size_t context;
    };
    using Index = std::unordered_map<std::string, std::vector<std::size_t>>;

    // The indexes are built above kIndexFrom bindings and dropped again at kIndexUntil.
    static constexpr std::size_t kIndexFrom = 16;
    static constexpr std::size_t kIndexUntil = 8;

    void popBindings();
    void buildIndex();
    static const std::vector<std::size_t>* find(const Index& index, const std::string& key);
    // Position of the newest binding of prefix (or of uri) in scope, or m_count when none.
    std::size_t newestWithPrefix(const std::string& prefix) const;
    std::size_t newestWithURI(const std::string& uri) const;

    // Every binding in scope in declaration order: the first m_count; a context is the tail
    // from its start. Records past m_count are spares whose strings keep their capacity.
    std::vector<Binding> m_bindings;
    std::size_t m_count = 0;
    std::vector<std::size_t> m_contextStarts;
    // While m_indexed: positions in m_bindings, ascending, per prefix and per URI.
    bool m_indexed = false;
    Index m_byPrefix;
    Index m_byURI;
};

}  // namespace Tessel::XML
