// sax/CSAX2ParserNSP.h
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sax/CSAX2ParserNS.h"

namespace Tessel::XML {

// The SAX2 parser with namespace processing that also reports qualified names as the document
// writes them: expat hands over each name's prefix with its URI and local name.
class CSAX2ParserNSP : public CSAX2ParserNS {
public:
    explicit CSAX2ParserNSP(const char* encoding);
    ~CSAX2ParserNSP() override;

    void onStartElement(const char* name, const char** attributes) override;
    void onEndElement(const char* name) override;
    void createParser() override;
    int onExternalEntityRef(const char* context, const char* base, const char* systemId,
                            const char* publicId) override;

private:
    // The qualified names of a split name, built once per slot fill: the prefix is part of the
    // name expat reports, so it does not depend on the declarations in scope.
    const std::string& elementQName(SplitName& name) {
        return name.elementKey != 0 ? name.elementQName : buildElementQName(name);
    }
    const std::string& attributeQName(SplitName& name) {
        return name.attributeKey != 0 ? name.attributeQName : buildAttributeQName(name);
    }
    // Once per slot fill: kept out of the event paths, which then save fewer registers.
    [[gnu::noinline]] const std::string& buildElementQName(SplitName& name);
    [[gnu::noinline]] const std::string& buildAttributeQName(SplitName& name);
    // Fills the attribute list of a start tag that has attributes; the name of the first.
    [[gnu::noinline]] SplitName* listAttributes(const char** attributes, SplitName* guess);
    // The element callbacks, set on the expat parser in place of the general ones: the same
    // hooks without the virtual step.
    static void expatStartElement(void* userData, const char* name, const char** attributes);
    static void expatEndElement(void* userData, const char* name);
    // The same for text, which goes straight to the content handler.
    static void expatCharacters(void* userData, const char* text, int length);

    std::uint64_t m_lastKey = 0;  // never reused, so a key names one triple for good
    // The names of the open elements with their keys: an end tag repeats its start tag's
    // name, which is still in its slot while the key has not moved.
    struct OpenName {
        SplitName* name;
        std::uint64_t key;
    };
    std::vector<OpenName> m_open;
    SplitName* m_lastStart = nullptr;  // the name of the latest start tag
    // Numbers the expat parsers whose kept names the table may point at: a new one for each
    // document and after each external entity, whose parser is gone with its names.
    std::uint64_t m_expatNames = 0;
    int m_entityLevel = 0;  // external entities being read
};

}  // namespace Tessel::XML
