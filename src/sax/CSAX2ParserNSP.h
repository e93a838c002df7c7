// sax/CSAX2ParserNSP.h
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sax/CNamespaceSupport.h"
#include "sax/CSAX2ParserNS.h"

namespace Tessel::XML {

// The SAX2 parser with namespace processing that also reports qualified names, rebuilt from the
// prefixes in scope: the prefix found for the URI, not necessarily the one written.
class CSAX2ParserNSP : public CSAX2ParserNS {
public:
    explicit CSAX2ParserNSP(const char* encoding);
    ~CSAX2ParserNSP() override;

    void onStartElement(const char* name, const char** attributes) override;
    void onEndElement(const char* name) override;
    void onStartNamespaceDecl(const char* prefix, const char* uri) override;
    void onEndNamespaceDecl(const char* prefix) override;
    void createParser() override;

private:
    // The qualified names of a split name under the namespaces in scope now, rebuilt only when
    // the prefix found differs from the one the cached name was built with.
    const std::string& elementQName(SplitName& name) {
        return name.elementGeneration == m_generation ? name.elementQName
                                                      : rebuildElementQName(name);
    }
    const std::string& attributeQName(SplitName& name) {
        return name.attributeGeneration == m_generation ? name.attributeQName
                                                        : rebuildAttributeQName(name);
    }
    const std::string& rebuildElementQName(SplitName& name);
    // Fills the attribute list of a start tag that has attributes; the name of the first.
    [[gnu::noinline]] SplitName* listAttributes(const char** attributes, SplitName* guess);
    // The element callbacks, set on the expat parser in place of the general ones: the same
    // hooks without the virtual step.
    static void expatStartElement(void* userData, const char* name, const char** attributes);
    static void expatEndElement(void* userData, const char* name);
    const std::string& rebuildAttributeQName(SplitName& name);

    CNamespaceSupport m_namespaces;
    // Moves with every change of m_namespaces; a cached qualified name of an older generation
    // has its prefix looked up again.
    std::uint64_t m_generation = 1;
    std::uint64_t m_lastKey = 0;  // never reused, so a key names one triple for good
    // The names of the open elements with their keys: an end tag repeats its start tag's
    // name, which is still in its slot while the key has not moved.
    struct OpenName {
        SplitName* name;
        std::uint64_t key;
    };
    std::vector<OpenName> m_open;
    SplitName* m_lastStart = nullptr;  // the name of the latest start tag
};

}  // namespace Tessel::XML
