// support/SaxRecorder.h
#pragma once

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sax/CAttributeList.h"
#include "sax/CAttributesImpl.h"
#include "sax/CContentHandler.h"
#include "sax/CDTDHandler.h"
#include "sax/CDefaultHandler.h"
#include "sax/CDocumentHandler.h"
#include "sax/CErrorHandler.h"
#include "sax/CLexicalHandler.h"
#include "sax/CLocator.h"
#include "sax/CNamespaceHandler.h"

namespace Tessel::XML::testing {

// "null" for an absent identifier, the text otherwise.
inline std::string optional(const std::string* text) { return text != nullptr ? *text : "null"; }

// Every handler role, each event written to one log line. Throws from the event whose log line
// starts with `throwOn`, to show that nothing follows.
class SaxRecorder : public CContentHandler,
                    public CDocumentHandler,
                    public CLexicalHandler,
                    public CDTDHandler,
                    public CErrorHandler,
                    public CNamespaceHandler,
                    public CDefaultHandler {
public:
    // Events in the order they arrived, one entry each. The entry is stored before any throw, so
    // after a stop by throwOn the last entry is the event that threw.
    std::vector<std::string> log;
    // Filled by error() only. Warnings and fatal errors appear in the log but not here, so an
    // empty vector does not mean that the parse was free of them.
    std::vector<CSAXParseException> errors;
    // Matched as a prefix: "end(" stops at the first element end but lets endDocument and endDTD
    // pass. Empty means that nothing throws.
    std::string throwOn;
    CLocator* locator = nullptr;  // valid only while the parse runs
    // Copied at startDocument, so a test can still read it once the locator is gone. It stays
    // empty when no locator was delivered before that event.
    std::string systemIdAtStart;

    // Entries are separated by one space, but an entry may hold spaces itself, as in "chars(a b)",
    // so the result is for comparing and not for splitting again.
    std::string joined() const {
        std::string all;
        for (const std::string& line : log)
            all += (all.empty() ? "" : " ") + line;
        return all;
    }
    std::vector<int> errorCodes() const {
        std::vector<int> codes;
        for (const CSAXParseException& e : errors)
            codes.push_back(e.getCode());
        return codes;
    }
    // All character data, joined.
    std::string text;

    // Both roles share these.
    void setDocumentLocator(CLocator* l) override {
        locator = l;
        add("locator");
    }
    void startDocument() override {
        if (locator != nullptr)
            systemIdAtStart = locator->getSystemId();
        add("startDocument");
    }
    void endDocument() override { add("endDocument"); }
    void characters(const char* ch, int start, int length) override {
        // The text runs for length bytes from ch + start and needs no terminator. Calls with "ab"
        // and then "c" give two log entries but one text "abc". Appending first keeps the piece
        // even when throwOn stops at this event.
        text.append(ch + start, length);
        add("chars(" + std::string(ch + start, length) + ")");
    }
    void ignorableWhitespace(const char* ch, int start, int length) override {
        // Goes to the log only; text does not grow.
        add("ws(" + std::string(ch + start, length) + ")");
    }
    void processingInstruction(const std::string& target, const std::string& data) override {
        add("pi(" + target + "," + data + ")");
    }
    void startPrefixMapping(const std::string& prefix, const std::string& uri) override {
        // An empty prefix leaves the left side bare, as in "map(=u:d)".
        add("map(" + prefix + "=" + uri + ")");
    }
    void endPrefixMapping(const std::string& prefix) override { add("unmap(" + prefix + ")"); }

    // SAX2: start(uri,local,qName)[(uri,local,qName)=value ...]; a defaulted attribute ends
    // in '*', a type other than CDATA shows after ':'.
    void startElement(const std::string& uri, const std::string& localName,
                      const std::string& qName, const CAttributes& attributes) override {
        std::string line = "start(" + uri + "," + localName + "," + qName + ")[";
        // isSpecified is asked of the concrete list. The pointer form of the cast gives null for
        // another implementation instead of throwing, and then no attribute gets a '*'.
        const auto* impl = dynamic_cast<const CAttributesImpl*>(&attributes);
        for (int i = 0; i < attributes.getLength(); ++i) {
            line += (i > 0 ? " (" : "(") + attributes.getURI(i) + "," + attributes.getLocalName(i) +
                    "," + attributes.getQName(i) + ")=" + attributes.getValue(i);
            // The type comes before the star: a defaulted NMTOKENS attribute t with value v and no
            // namespace reads "(,t,t)=v:NMTOKENS*".
            if (attributes.getType(i) != "CDATA")
                line += ":" + attributes.getType(i);
            if (impl != nullptr && !impl->isSpecified(i))
                line += "*";
        }
        // The brackets are written even without attributes, so such an element ends in "[]".
        add(line + "]");
    }
    void endElement(const std::string& uri, const std::string& localName,
                    const std::string& qName) override {
        add("end(" + uri + "," + localName + "," + qName + ")");
    }
    void skippedEntity(const std::string& name) override { add("skipped(" + name + ")"); }

    // SAX1: start(name)[name=value ...]
    void startElement(const std::string& name, const CAttributeList& attributes) override {
        // Shares the "start(" opening with the SAX2 form, so one throwOn value stops at either.
        // Defaulted attributes are not marked here.
        std::string line = "start(" + name + ")[";
        for (int i = 0; i < attributes.getLength(); ++i) {
            line += (i > 0 ? " " : "") + attributes.getName(i) + "=" + attributes.getValue(i);
            if (attributes.getType(i) != "CDATA")
                line += ":" + attributes.getType(i);
        }
        add(line + "]");
    }
    void endElement(const std::string& name) override { add("end(" + name + ")"); }

    void startDTD(const std::string& name, const std::string& publicId,
                  const std::string& systemId) override {
        add("startDTD(" + name + "," + publicId + "," + systemId + ")");
    }
    void endDTD() override { add("endDTD"); }
    void startEntity(const std::string& name) override { add("startEntity(" + name + ")"); }
    void endEntity(const std::string& name) override { add("endEntity(" + name + ")"); }
    void startCDATA() override { add("startCDATA"); }
    void endCDATA() override { add("endCDATA"); }
    void comment(const char* ch, int start, int length) override {
        add("comment(" + std::string(ch + start, length) + ")");
    }

    // Either identifier may be a null pointer, which optional() logs as the word null; an empty
    // string stays empty and so remains distinguishable.
    void notationDecl(const std::string& name, const std::string* publicId,
                      const std::string* systemId) override {
        add("notation(" + name + "," + optional(publicId) + "," + optional(systemId) + ")");
    }
    void unparsedEntityDecl(const std::string& name, const std::string* publicId,
                            const std::string& systemId, const std::string& notationName) override {
        add("unparsed(" + name + "," + optional(publicId) + "," + systemId + "," + notationName +
            ")");
    }

    void warning(const CSAXParseException& e) override { add("warning(" + describe(e) + ")"); }
    void error(const CSAXParseException& e) override {
        // Stored before add(), so the exception is kept even when throwOn stops at "error(".
        errors.push_back(e);
        add("error(" + describe(e) + ")");
    }
    // Returns normally unless throwOn matches, so whether anything follows a fatal error is up to
    // the caller, and the log shows it.
    void fatalError(const CSAXParseException& e) override { add("fatal(" + describe(e) + ")"); }

    void defaultData(const char* data, int length, int flag) override {
        add("default(" + std::string(data, length) + "," + std::to_string(flag) + ")");
    }

    // code@line:column
    static std::string describe(const CSAXParseException& e) {
        std::ostringstream out;
        out << std::hex << "0x" << e.getCode() << std::dec << "@" << e.getLineNumber() << ":"
            << e.getColumnNumber();
        return out.str();
    }

private:
    void add(const std::string& line) {
        log.push_back(line);
        // compare() cuts the range at the end of a shorter line, so a line shorter than throwOn
        // simply does not match. The empty check is needed because an empty prefix would match
        // every line.
        if (!throwOn.empty() && line.compare(0, throwOn.size(), throwOn) == 0)
            throw std::runtime_error("handler stops at " + line);
    }
};

}  // namespace Tessel::XML::testing
