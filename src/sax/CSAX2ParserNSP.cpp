// sax/CSAX2ParserNSP.cpp
#include "sax/CSAX2ParserNSP.h"

#include <cstring>

#include "sax/CAttributesImpl.h"
#include "sax/CContentHandler.h"

namespace Tessel::XML {

namespace {

// prefix ":" localName, or localName alone for the empty prefix.
void buildQName(std::string& qName, const std::string& prefix, const std::string& localName) {
    if (prefix.empty()) {
        qName.assign(localName);
    } else {
        qName.assign(prefix);
        qName += ':';
        qName.append(localName);
    }
}

// Whether text, which holds no NUL, is name. Short names are compared here, sparing a call.
bool sameName(const std::string& text, const char* name) noexcept {
    if (text.size() >= 16)
        return std::strcmp(text.c_str(), name) == 0;
    const char* known = text.c_str();
    std::size_t i = 0;
    while (known[i] != '\0' && known[i] == name[i])
        ++i;
    return known[i] == '\0' && name[i] == '\0';
}

}  // namespace

CSAX2ParserNSP::CSAX2ParserNSP(const char* encoding) : CSAX2ParserNS(encoding) {}

CSAX2ParserNSP::~CSAX2ParserNSP() = default;

const std::string& CSAX2ParserNSP::buildElementQName(SplitName& name) {
    buildQName(name.elementQName, name.prefix, name.localName);
    name.elementKey = ++m_lastKey;
    return name.elementQName;
}

const std::string& CSAX2ParserNSP::buildAttributeQName(SplitName& name) {
    buildQName(name.attributeQName, name.prefix, name.localName);
    name.attributeKey = ++m_lastKey;
    return name.attributeQName;
}

CSAX2ParserNS::SplitName* CSAX2ParserNSP::listAttributes(const char** attributes,
                                                         SplitName* guess) {
    CAttributesImpl& list = m_attributes;
    const int specified = specifiedAttributes();
    // Attributes come before the element's name, so the first one is guessed from the
    // guessed element; the others from the attribute before them.
    SplitName* first = nullptr;
    SplitName* previous = nullptr;
    int index = 0;
    const std::uint64_t listing = ++m_listing;
    for (const char** a = attributes; a[0] != nullptr; a += 2, ++index) {
        SplitName* split = previous != nullptr ? previous->nextAttribute
                           : guess != nullptr  ? guess->firstAttribute
                                               : nullptr;
        // expat hands over a name without namespace as it keeps it in its DTD, in the same
        // place for the parser's whole life and never changed; the other names it builds
        // afresh for each tag, often where another name was before. So the place proves the
        // name only for the first kind, and only in the document's expat parser (an entity's
        // is gone, with its memory, when the entity ends).
        const bool kept =
            split != nullptr && split->keptAt == a[0] && split->keptIn == m_expatNames;
        if (!kept) {
            if (split == nullptr || !sameName(split->raw, a[0])) {
                split = &lookUpName(a[0]);
                if (previous != nullptr)
                    previous->nextAttribute = split;
            }
            if (split->uri.empty() && m_entityLevel == 0) {
                split->keptAt = a[0];
                split->keptIn = m_expatNames;
            }
        }
        if (previous == nullptr)
            first = split;
        previous = split;
        split->listedIn = listing;
        const std::string& qName = attributeQName(*split);
        list.appendNamedAttribute(split->attributeKey, split->uri, split->localName, qName, a[1],
                                  index < specified);
    }
    return first;
}

void CSAX2ParserNSP::onStartElement(const char* name, const char** attributes) {
    CContentHandler* handler = contentHandler();
    if (handler == nullptr)
        return;
    CAttributesImpl& list = m_attributes;
    list.clear();
    // Each guess is checked in full: a slot that took another name fails the comparison.
    SplitName* guess = m_lastStart != nullptr ? m_lastStart->nextStart : nullptr;
    SplitName* first = attributes[0] != nullptr ? listAttributes(attributes, guess) : nullptr;
    SplitName* found = guess;
    if (guess == nullptr || !sameName(guess->raw, name)) {
        found = &lookUpName(name);
        if (m_lastStart != nullptr)
            m_lastStart->nextStart = found;
    }
    if (first != nullptr)
        found->firstAttribute = first;
    m_lastStart = found;
    SplitName& split = *found;
    const std::string& qName = elementQName(split);
    list.setElementKey(split.elementKey);
    m_open.push_back(OpenName{&split, split.elementKey});
    handler->startElement(split.uri, split.localName, qName, list);
}

void CSAX2ParserNSP::onEndElement(const char* name) {
    CContentHandler* handler = contentHandler();
    if (handler == nullptr)
        return;
    SplitName* split = nullptr;
    if (!m_open.empty()) {
        const OpenName open = m_open.back();
        m_open.pop_back();
        if (open.name->elementKey == open.key)
            split = open.name;
    }
    if (split == nullptr)
        split = &lookUpName(name);
    handler->endElement(split->uri, split->localName, elementQName(*split));
}

void CSAX2ParserNSP::createParser() {
    m_open.clear();  // what an aborted parse left open
    m_lastStart = nullptr;
    m_entityLevel = 0;
    ++m_expatNames;
    CSAX2ParserNS::createParser();
    XML_SetReturnNSTriplet(expatParser(), XML_TRUE);
    XML_SetElementHandler(expatParser(), &expatStartElement, &expatEndElement);
    XML_SetCharacterDataHandler(expatParser(), &expatCharacters);
}

int CSAX2ParserNSP::onExternalEntityRef(const char* context, const char* base,
                                        const char* systemId, const char* publicId) {
    // The entity's expat parser, and the names it kept, are gone when this returns or throws.
    struct InEntity {
        CSAX2ParserNSP& reader;
        ~InEntity() {
            --reader.m_entityLevel;
            ++reader.m_expatNames;
        }
    } inEntity{*this};
    ++m_entityLevel;
    return CSAX2ParserNS::onExternalEntityRef(context, base, systemId, publicId);
}

void CSAX2ParserNSP::expatStartElement(void* userData, const char* name, const char** attributes) {
    auto* self = static_cast<CSAX2ParserNSP*>(static_cast<CXMLParserBase*>(userData));
    self->dispatch([&] { self->CSAX2ParserNSP::onStartElement(name, attributes); });
}

void CSAX2ParserNSP::expatEndElement(void* userData, const char* name) {
    auto* self = static_cast<CSAX2ParserNSP*>(static_cast<CXMLParserBase*>(userData));
    self->dispatch([&] { self->CSAX2ParserNSP::onEndElement(name); });
}

void CSAX2ParserNSP::expatCharacters(void* userData, const char* text, int length) {
    auto* self = static_cast<CSAX2ParserNSP*>(static_cast<CXMLParserBase*>(userData));
    self->dispatch([&] {
        if (CContentHandler* handler = self->contentHandler())
            handler->characters(text, 0, length);
    });
}

}  // namespace Tessel::XML
