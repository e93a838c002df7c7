// sax/CISO88591Filter.cpp
#include "sax/CISO88591Filter.h"

#include "sax/CAttributesImpl.h"
#include "sax/UTF8Decoder.h"

namespace Tessel::XML {

// Forwards content events to a target handler, re-encoding their text on the way. Each event
// method checks for a target, builds narrowed copies with toISO88591 and calls the same method on
// the target before returning. The conversion feeds one byte at a time to a decoder made for that
// call, so a character must lie whole within one string. For example, the bytes C3 A9 give the
// single byte E9, while E2 82 AC gives 'X'.
std::string CISO88591Filter::toISO88591(const char* text, std::size_t length) {
    std::string out;
    // No input byte yields more than one output byte, so this reservation is enough for the whole
    // result.
    out.reserve(length);
    // Lenient: a character of any form is taken by its value; dropped bytes give nothing.
    UTF8Decoder decoder;
    // Read only after decode returns true; until then a sequence is still incomplete.
    std::uint32_t character;
    for (std::size_t i = 0; i < length; ++i) {
        if (decoder.decode(static_cast<std::uint8_t>(text[i]), character))
            out.push_back(character <= 0xFF ? static_cast<char>(character) : 'X');
    }
    return out;
}

std::string CISO88591Filter::toISO88591(const std::string& text) {
    return toISO88591(text.data(), text.size());
}

void CISO88591Filter::setDocumentLocator(CLocator* locator) {
    if (m_target != nullptr)
        m_target->setDocumentLocator(locator);
}

void CISO88591Filter::startDocument() {
    if (m_target != nullptr)
        m_target->startDocument();
}

void CISO88591Filter::endDocument() {
    if (m_target != nullptr)
        m_target->endDocument();
}

void CISO88591Filter::startElement(const std::string& uri, const std::string& localName,
                                   const std::string& qName, const CAttributes& attributes) {
    // Leaves before the attribute list is rebuilt, which would be wasted work without a target.
    if (m_target == nullptr)
        return;
    // The list lives on the stack until the target's call returns, so a target must copy whatever
    // it wants to keep.
    CAttributesImpl narrowed;
    const int length = attributes.getLength();
    for (int i = 0; i < length; ++i)
        narrowed.addAttribute(toISO88591(attributes.getURI(i)),
                              toISO88591(attributes.getLocalName(i)),
                              toISO88591(attributes.getQName(i)), attributes.getType(i),
                              toISO88591(attributes.getValue(i)), true);
    m_target->startElement(toISO88591(uri), toISO88591(localName), toISO88591(qName), narrowed);
}

void CISO88591Filter::endElement(const std::string& uri, const std::string& localName,
                                 const std::string& qName) {
    if (m_target != nullptr)
        m_target->endElement(toISO88591(uri), toISO88591(localName), toISO88591(qName));
}

void CISO88591Filter::characters(const char* ch, int start, int length) {
    if (m_target == nullptr)
        return;
    // The offset is used up here, so the target gets start 0. The length is measured again because
    // narrowing can shorten the text: a two-byte character becomes one byte.
    const std::string narrowed = toISO88591(ch + start, static_cast<std::size_t>(length));
    m_target->characters(narrowed.data(), 0, static_cast<int>(narrowed.size()));
}

void CISO88591Filter::ignorableWhitespace(const char* ch, int start, int length) {
    // XML white space is ASCII, which has the same bytes in both encodings.
    if (m_target != nullptr)
        m_target->ignorableWhitespace(ch, start, length);
}

void CISO88591Filter::processingInstruction(const std::string& target, const std::string& data) {
    if (m_target != nullptr)
        m_target->processingInstruction(toISO88591(target), toISO88591(data));
}

void CISO88591Filter::startPrefixMapping(const std::string& prefix, const std::string& uri) {
    if (m_target != nullptr)
        m_target->startPrefixMapping(toISO88591(prefix), toISO88591(uri));
}

void CISO88591Filter::endPrefixMapping(const std::string& prefix) {
    if (m_target != nullptr)
        m_target->endPrefixMapping(toISO88591(prefix));
}

void CISO88591Filter::skippedEntity(const std::string& name) {
    if (m_target != nullptr)
        m_target->skippedEntity(toISO88591(name));
}

}  // namespace Tessel::XML
