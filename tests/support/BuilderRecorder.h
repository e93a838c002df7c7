// support/BuilderRecorder.h
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "sax/CAttributes.h"
#include "sax/CAttributesImpl.h"
#include "sax/CContentHandler.h"
#include "sax/CDTDHandler.h"
#include "sax/CLexicalHandler.h"

namespace Tessel::XML::testing {

// Records every content, lexical and DTD event as one line of text, so a test compares a whole
// replay with one vector. Names print as uri|local|qName; an unspecified attribute gets a '?'.
class EventRecorder : public CContentHandler, public CLexicalHandler, public CDTDHandler {
public:
    // Events pile up in call order and nothing here clears them, so a test that replays twice with
    // one recorder must empty the vector between the replays.
    std::vector<std::string> events;
    // When not empty, the event whose line starts with this text throws after being recorded.
    std::string throwAt;

    // The locator itself is not kept; the line only proves that the call came and where it fell in
    // the order.
    void setDocumentLocator(CLocator*) override { record("setDocumentLocator"); }
    void startDocument() override { record("startDocument"); }
    void endDocument() override { record("endDocument"); }
    void startElement(const std::string& uri, const std::string& localName,
                      const std::string& qName, const CAttributes& attributes) override {
        // An element p:b in namespace u with a specified CDATA attribute k of value 1 gives
        // "startElement u|b|p:b [|k|k CDATA=1]"; a defaulted k ends in "=1?]".
        std::string line = "startElement " + names(uri, localName, qName);
        // The specified flag is read through CAttributesImpl, so for another implementation of
        // CAttributes the cast gives null and each attribute is marked '?'.
        const auto* impl = dynamic_cast<const CAttributesImpl*>(&attributes);
        for (int i = 0; i < attributes.getLength(); ++i) {
            line += " [" +
                    names(attributes.getURI(i), attributes.getLocalName(i), attributes.getQName(i));
            line += " " + attributes.getType(i) + "=" + attributes.getValue(i);
            if (impl == nullptr || !impl->isSpecified(i))
                line += "?";
            line += "]";
        }
        record(line);
    }
    void endElement(const std::string& uri, const std::string& localName,
                    const std::string& qName) override {
        record("endElement " + names(uri, localName, qName));
    }
    void characters(const char* ch, int start, int length) override {
        // The text is the length bytes from ch + start, so it needs no terminating null and may
        // hold line breaks, which stay unescaped in the event.
        record("characters " + std::string(ch + start, static_cast<std::size_t>(length)));
    }
    void ignorableWhitespace(const char* ch, int start, int length) override {
        record("ignorableWhitespace " + std::string(ch + start, static_cast<std::size_t>(length)));
    }
    void processingInstruction(const std::string& target, const std::string& data) override {
        record("processingInstruction " + target + " " + data);
    }
    void startPrefixMapping(const std::string& prefix, const std::string& uri) override {
        // An empty prefix leaves two spaces in a row: mapping it to u gives "startPrefixMapping
        // u".
        record("startPrefixMapping " + prefix + " " + uri);
    }
    void endPrefixMapping(const std::string& prefix) override {
        record("endPrefixMapping " + prefix);
    }
    void skippedEntity(const std::string& name) override { record("skippedEntity " + name); }

    void startDTD(const std::string& name, const std::string& publicId,
                  const std::string& systemId) override {
        // Empty identifiers still keep their separators, so a DTD named a with neither ends in two
        // spaces.
        record("startDTD " + name + " " + publicId + " " + systemId);
    }
    void endDTD() override { record("endDTD"); }
    void startEntity(const std::string& name) override { record("startEntity " + name); }
    void endEntity(const std::string& name) override { record("endEntity " + name); }
    void startCDATA() override { record("startCDATA"); }
    void endCDATA() override { record("endCDATA"); }
    void comment(const char* ch, int start, int length) override {
        record("comment " + std::string(ch + start, static_cast<std::size_t>(length)));
    }

    void notationDecl(const std::string& name, const std::string* publicId,
                      const std::string* systemId) override {
        record("notationDecl " + name + " " + optional(publicId) + " " + optional(systemId));
    }
    void unparsedEntityDecl(const std::string& name, const std::string* publicId,
                            const std::string& systemId, const std::string& notationName) override {
        // Only publicId is a pointer here and goes through optional; systemId is a reference and
        // prints without quotes.
        record("unparsedEntityDecl " + name + " " + optional(publicId) + " " + systemId + " " +
               notationName);
    }

private:
    static std::string names(const std::string& uri, const std::string& localName,
                             const std::string& qName) {
        return uri + "|" + localName + "|" + qName;
    }
    // Keeps an absent identifier, printed (null), apart from an empty one, printed as two quotes.
    static std::string optional(const std::string* text) {
        return text == nullptr ? "(null)" : "'" + *text + "'";
    }
    void record(const std::string& line) {
        // The line is stored before the throw, so the event that stopped the replay is the last
        // one in the vector.
        events.push_back(line);
        // This is a prefix match: "start" already stops at startDocument, while "startElement |b"
        // waits for that element. throwAt stays set, so a later matching event throws again.
        if (!throwAt.empty() && line.compare(0, throwAt.size(), throwAt) == 0)
            throw std::runtime_error("handler stops at " + line);
    }
};

}  // namespace Tessel::XML::testing
