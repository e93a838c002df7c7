// sax/CSAX2ParserNS.cpp
#include "sax/CSAX2ParserNS.h"

#include <cstring>
#include <utility>

#include "sax/CAttributesImpl.h"
#include "sax/CContentHandler.h"

namespace Tessel::XML {

namespace {

constexpr char kSeparator = '\t';
const std::string kNoQName;

}  // namespace

CSAX2ParserNS::CSAX2ParserNS(const char* encoding) : CSAX2ParserBase(encoding) {
    setNamespaces(true);
    setNamespaceSeparator(kSeparator);
}

void CSAX2ParserNS::splitName(const char* name, std::string& uri, std::string& localName) {
    const char* tab = std::strchr(name, kSeparator);
    if (tab == nullptr) {
        uri.clear();
        localName.assign(name);
    } else {
        uri.assign(name, tab);
        localName.assign(tab + 1);
    }
}

CSAX2ParserNS::SplitName& CSAX2ParserNS::lookUpName(const char* name) {
    // Most names end within 16 bytes; finding that here spares a call.
    std::size_t length = 0;
    while (length < 16 && name[length] != '\0')
        ++length;
    if (length == 16)
        length += std::strlen(name + 16);
    // The length and the outer bytes pick the slot. A collision only costs a split.
    const NameBytes bytes(name, length);
    if (!m_names)
        m_names = std::make_unique<std::unique_ptr<SplitName>[]>(kNameSlots);
    const auto holds = [&](const std::unique_ptr<SplitName>& slot) {
        return slot && slot->raw.size() == length &&
               (length <= 16 ? slot->bytes == bytes
                             : std::memcmp(slot->raw.data(), name, length) == 0);
    };
    // Two ways per name: two names of one document that meet in a slot would otherwise evict
    // each other on every tag. Entries move between the ways but are never destroyed, so a
    // pointer to one stays valid.
    const std::size_t index = bytes.slot(length, kNameSlots);
    std::unique_ptr<SplitName>& slot = m_names[index];
    if (holds(slot))
        return *slot;
    std::unique_ptr<SplitName>& other = m_names[index ^ 1];
    if (holds(other))
        return *other;
    // A taken first way moves its entry to the second, which gives up its own for the new name.
    if (slot)
        std::swap(slot, other);
    if (!slot)
        slot = std::make_unique<SplitName>();
    else if (slot->listedIn == m_listing && m_listing != 0)
        m_attributes.ownBorrowedNames();
    SplitName& entry = *slot;
    // The entry matches no name until it is whole: a parser kept after a failed parse must not
    // find a half-filled one.
    entry.raw.clear();
    entry.elementKey = 0;
    entry.attributeKey = 0;
    entry.keptIn = 0;
    const void* tab = std::memchr(name, kSeparator, length);
    entry.prefix.clear();
    if (tab == nullptr) {
        entry.uri.clear();
        entry.localName.assign(name, length);
    } else {
        const char* at = static_cast<const char*>(tab);
        entry.uri.assign(name, at);
        // A third part, the prefix, comes only when expat was asked for it.
        const char* local = at + 1;
        const void* second =
            std::memchr(local, kSeparator, static_cast<std::size_t>(name + length - local));
        if (second == nullptr) {
            entry.localName.assign(local, name + length);
        } else {
            const char* end = static_cast<const char*>(second);
            entry.localName.assign(local, end);
            entry.prefix.assign(end + 1, name + length);
        }
    }
    entry.nextStart = nullptr;
    entry.nextAttribute = nullptr;
    entry.firstAttribute = nullptr;
    entry.listedIn = 0;
    entry.raw.assign(name, length);
    entry.bytes = bytes;
    return entry;
}

void CSAX2ParserNS::onStartElement(const char* name, const char** attributes) {
    CContentHandler* handler = contentHandler();
    if (handler == nullptr)
        return;
    const int specified = specifiedAttributes();
    CAttributesImpl& list = m_attributes;
    list.clear();
    int index = 0;
    for (const char** a = attributes; a[0] != nullptr; a += 2, ++index) {
        const SplitName& split = lookUpName(a[0]);
        list.appendAttribute(split.uri, split.localName, "", "CDATA", a[1], index < specified);
    }
    const SplitName& split = lookUpName(name);
    handler->startElement(split.uri, split.localName, kNoQName, list);
}

void CSAX2ParserNS::onEndElement(const char* name) {
    CContentHandler* handler = contentHandler();
    if (handler == nullptr)
        return;
    const SplitName& split = lookUpName(name);
    handler->endElement(split.uri, split.localName, kNoQName);
}

// The strings are kept between declarations, so that a declaration costs no allocation once
// they are long enough.
void CSAX2ParserNS::onStartNamespaceDecl(const char* prefix, const char* uri) {
    if (CContentHandler* handler = contentHandler()) {
        m_mappedPrefix.assign(prefix != nullptr ? prefix : "");
        m_mappedURI.assign(uri != nullptr ? uri : "");
        handler->startPrefixMapping(m_mappedPrefix, m_mappedURI);
    }
}

void CSAX2ParserNS::onEndNamespaceDecl(const char* prefix) {
    if (CContentHandler* handler = contentHandler()) {
        m_mappedPrefix.assign(prefix != nullptr ? prefix : "");
        handler->endPrefixMapping(m_mappedPrefix);
    }
}

}  // namespace Tessel::XML
