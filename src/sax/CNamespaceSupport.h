// sax/CNamespaceSupport.h
#pragma once

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tessel::XML {

// A stack of namespace contexts, innermost last. Each context keeps its bindings ordered by the
// prefix's bytes; several bindings of one prefix stay in declaration order. A fresh support holds
// one base context binding "xml" to the XML namespace.
class CNamespaceSupport {
public:
    CNamespaceSupport();
    virtual ~CNamespaceSupport() = default;

    void pushContext();
    // Does nothing when no context is left; the base context goes like any other.
    void popContext();
    // Adds to the innermost context, behind an existing binding of the same prefix. Always true;
    // with no context left it binds nothing.
    bool declarePrefix(const std::string& prefix, const std::string& uri);
    // The URI of the earliest binding of prefix in the innermost context that binds it, or an
    // empty string. The reference stays valid until that context is popped.
    const std::string& getURI(const std::string& prefix) const;
    // The first prefix in byte order bound to uri in the innermost context that binds it, or an
    // empty string. Shadowing by inner contexts is not considered.
    const std::string& getPrefix(const std::string& uri) const;
    // Like getPrefix, but skipping the empty prefix and any prefix that an inner context binds
    // to another URI: the prefix that an attribute in uri can be written with, or an empty string.
    const std::string& getAttributePrefix(const std::string& uri) const;
    int getDepth() const { return static_cast<int>(m_contexts.size()); }

private:
    using Context = std::multimap<std::string, std::string>;
    using Binding = Context::value_type;
    // Where a prefix or URI is bound: the context's index and the binding, innermost last.
    // They let a lookup go straight to the innermost context that binds the name instead of
    // walking every context, so deep documents stay linear.
    using Index =
        std::unordered_map<std::string, std::vector<std::pair<std::size_t, const Binding*>>>;

    // A deque keeps the bindings in place while contexts come and go, so the indexes can point
    // at them.
    std::deque<Context> m_contexts;
    Index m_byPrefix;
    Index m_byURI;
};

}  // namespace Tessel::XML
