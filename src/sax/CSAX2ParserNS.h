// sax/CSAX2ParserNS.h
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sax/CSAX2ParserBase.h"
#include "sax/NameHash.h"

namespace Tessel::XML {

// The SAX2 parser with namespace processing: names are reported as URI and local name with an
// empty qualified name, and declarations become prefix-mapping events instead of attributes.
class CSAX2ParserNS : public CSAX2ParserBase {
public:
    explicit CSAX2ParserNS(const char* encoding);

    void onStartElement(const char* name, const char** attributes) override;
    void onEndElement(const char* name) override;
    void onStartNamespaceDecl(const char* prefix, const char* uri) override;
    void onEndNamespaceDecl(const char* prefix) override;

    // Expat's "uri TAB localName", or a bare local name without namespace.
    static void splitName(const char* name, std::string& uri, std::string& localName);

protected:
    // One expat name taken apart, kept until another name takes its slot. The qualified names
    // belong to the subclass that reports them, built once per slot fill.
    struct SplitName {
        std::string raw;
        // The outer bytes of raw: a short name matches without a byte comparison.
        NameBytes bytes;
        std::string uri;
        std::string localName;
        // The prefix as written, when the parser asked expat for it (empty otherwise).
        std::string prefix;
        std::string elementQName;
        std::string attributeQName;
        // Name keys of the qualified names (0: not built since the slot was filled): a new key
        // for every other triple, so that a consumer may remember what it made of a key.
        std::uint64_t elementKey = 0;
        std::uint64_t attributeKey = 0;
        // The element name that followed this one last time: documents repeat their
        // sequences of tags, so it is the first guess for the next start tag.
        SplitName* nextStart = nullptr;
        // The same for attributes: the one that followed this attribute, and the first one of
        // this element's start tag, last time.
        SplitName* nextAttribute = nullptr;
        SplitName* firstAttribute = nullptr;
        // The start tag whose attribute list borrows this entry's names, by m_listing.
        std::uint64_t listedIn = 0;
        // Where expat keeps the name for good, and the expat parser it belongs to (0: none):
        // see CSAX2ParserNSP::listAttributes.
        const char* keptAt = nullptr;
        std::uint64_t keptIn = 0;
    };

    // The split of name, from the cache when the same name came before: a document uses few
    // names over and over, and splitting each again cost two strings per tag. The entry stays
    // valid until the next lookup.
    SplitName& lookUpName(const char* name);

    // Numbers the start tags whose attribute lists borrow names from the table (0: none yet).
    // An entry about to take another name while the current list borrows from it first makes
    // the list copy its names.
    std::uint64_t m_listing = 0;

private:
    static constexpr std::size_t kNameSlots = 256;
    std::unique_ptr<std::unique_ptr<SplitName>[]> m_names;
    std::string m_mappedPrefix;  // the prefix and URI of the latest prefix-mapping event
    std::string m_mappedURI;
};

}  // namespace Tessel::XML
