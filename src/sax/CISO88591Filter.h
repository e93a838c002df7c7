// sax/CISO88591Filter.h
#pragma once

#include <string>

#include "sax/CContentHandler.h"

namespace Tessel::XML {

// Narrows the strings of content events from UTF-8 to ISO-8859-1 before passing them to its
// target. A code point above 0xFF becomes "X"; broken sequences vanish. Without a target the
// events are dropped.
class CISO88591Filter : public CContentHandler {
public:
    CISO88591Filter() = default;

    void setDocumentLocator(CLocator* locator) override;
    void startDocument() override;
    void endDocument() override;
    // The target gets a rebuilt attribute list in which every attribute is specified.
    void startElement(const std::string& uri, const std::string& localName,
                      const std::string& qName, const CAttributes& attributes) override;
    void endElement(const std::string& uri, const std::string& localName,
                    const std::string& qName) override;
    void characters(const char* ch, int start, int length) override;
    void ignorableWhitespace(const char* ch, int start, int length) override;  // unchanged
    void processingInstruction(const std::string& target, const std::string& data) override;
    void startPrefixMapping(const std::string& prefix, const std::string& uri) override;
    void endPrefixMapping(const std::string& prefix) override;
    void skippedEntity(const std::string& name) override;

    void setTarget(CContentHandler* target) { m_target = target; }
    CContentHandler* getTarget() const { return m_target; }

    // One conversion, a fresh string no longer than the input.
    static std::string toISO88591(const char* text, std::size_t length);
    static std::string toISO88591(const std::string& text);

private:
    CContentHandler* m_target = nullptr;
};

}  // namespace Tessel::XML
