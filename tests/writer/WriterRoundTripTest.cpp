/*
 * Checks that the writer's text means the same as the events that made it. A script of SAX events
 * runs twice: once straight into a log, and once into the writer, whose text is then parsed into a
 * second log, and the two logs must be equal. The log records names by namespace URI and local
 * name and drops prefixes and declarations, so the writer is free to choose other prefixes than a
 * script asks for. New cases go into the table and hold only what stands inside the root element.
 */
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "sax/CAttributes.h"
#include "sax/CContentHandler.h"
#include "sax/CInputSource.h"
#include "sax/CLexicalHandler.h"
#include "sax/CSAX2Parser.h"
#include "support/WriterHarness.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

// Logs what a document means with namespaces applied: elements and attributes by namespace URI
// and local name, values, and text and CDATA text with adjacent runs of one kind merged.
class MeaningLog : public CContentHandler, public CLexicalHandler {
public:
    std::string log;

    void setDocumentLocator(CLocator*) override {}
    void startDocument() override {}
    void endDocument() override {}
    // The qualified name goes unused, so p:e and ns1:e in one namespace log alike. Attributes are
    // logged in list order, so a change of their order counts as a difference.
    void startElement(const std::string& uri, const std::string& localName, const std::string&,
                      const CAttributes& attributes) override {
        m_run = 0;
        log += "<{" + uri + "}" + localName;
        for (int i = 0; i < attributes.getLength(); ++i)
            log += " {" + attributes.getURI(i) + "}" + attributes.getLocalName(i) + "=" +
                   attributes.getValue(i);
        log += ">";
    }
    void endElement(const std::string& uri, const std::string& localName,
                    const std::string&) override {
        m_run = 0;
        log += "</{" + uri + "}" + localName + ">";
    }
    void characters(const char* ch, int start, int length) override {
        // The marker is written only when the kind changes, so text that arrives as "x" and then
        // "y" logs as |T:xy, the same as one call with "xy".
        const char kind = m_inCDATA ? 'C' : 'T';
        if (m_run != kind)
            log += std::string("|") + kind + ":";
        m_run = kind;
        log.append(ch + start, static_cast<std::size_t>(length));
    }
    void ignorableWhitespace(const char* ch, int start, int length) override {
        characters(ch, start, length);
    }
    void processingInstruction(const std::string& target, const std::string& data) override {
        m_run = 0;
        log += "<?" + target + " " + data + "?>";
    }
    void startPrefixMapping(const std::string&, const std::string&) override {}
    void endPrefixMapping(const std::string&) override {}
    void skippedEntity(const std::string&) override {}
    void startDTD(const std::string&, const std::string&, const std::string&) override {}
    void endDTD() override {}
    void startEntity(const std::string&) override {}
    void endEntity(const std::string&) override {}
    // Leaves m_run alone, so two sections in a row log as one and the writer may split a section
    // where its text holds "]]>".
    void startCDATA() override { m_inCDATA = true; }
    void endCDATA() override { m_inCDATA = false; }
    void comment(const char* ch, int start, int length) override {
        m_run = 0;
        log += "<!" + std::string(ch + start, static_cast<std::size_t>(length)) + ">";
    }

private:
    bool m_inCDATA = false;
    char m_run = 0;
};

using Script = std::function<void(CContentHandler&, CLexicalHandler&)>;

std::string meaningOfEvents(const Script& script) {
    MeaningLog log;
    script(log, log);
    return log.log;
}

std::string meaningOfText(const std::string& xml) {
    std::istringstream in(xml);
    CInputSource source(&in);
    CSAX2Parser parser;
    MeaningLog log;
    // Text comes through the content handler and the section bounds through the lexical one, so
    // one object must be both to tell 'C' from 'T'.
    parser.setContentHandler(&log);
    parser.setLexicalHandler(&log);
    parser.parse(source);
    return log.log;
}

struct RoundTripCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* label;
    Script script;  // the events inside the root element r, which is in no namespace
};

void text(CContentHandler& c, const std::string& t) {
    c.characters(t.data(), 0, static_cast<int>(t.size()));
}

const RoundTripCase kRoundTrips[] = {
    {"AttributeInElementNamespace",
     [](auto& c, auto&) {
         c.startElement("u", "e", "p:e", attributes({{"u", "a", "p:a", "1"}}));
         c.endElement("u", "e", "p:e");
     }},
    {"UnprefixedAttributesInNamespaces",
     [](auto& c, auto&) {
         // An attribute without a prefix is in no namespace, so both need one in the text or they
         // would read back with an empty URI.
         c.startElement("u", "e", "e", attributes({{"u", "a", "a", "1"}, {"v", "b", "b", "2"}}));
         c.endElement("u", "e", "e");
     }},
    {"NoNamespaceUnderDefault",
     [](auto& c, auto&) {
         c.startElement("u", "e", "e", attributes({}));
         c.startElement("", "c", "c", attributes({}));
         c.startElement("", "g", "g", attributes({{"", "a", "a", "1"}}));
         c.endElement("", "g", "g");
         c.endElement("", "c", "c");
         c.startElement("u", "d", "d", attributes({}));
         c.endElement("u", "d", "d");
         c.endElement("u", "e", "e");
     }},
    {"PrefixConflictOnOneTag",
     [](auto& c, auto&) {
         c.startElement("u", "e", "p:e",
                        attributes({{"v", "a", "p:a", "1"}, {"w", "b", "p:b", "2"}}));
         c.endElement("u", "e", "p:e");
     }},
    {"ShadowedPrefix",
     [](auto& c, auto&) {
         c.startElement("v", "o", "q:o", attributes({}));
         // Here q stands for x, so the attribute in v cannot use the q that the outer tag bound to
         // v.
         c.startElement("x", "m", "q:m", attributes({{"v", "a", "a", "1"}}));
         c.endElement("x", "m", "q:m");
         c.endElement("v", "o", "q:o");
     }},
    {"EndTagAfterSeveralPrefixesForOneURI",
     [](auto& c, auto&) {
         c.startElement("u", "e", "z:e", attributes({{"u", "b", "a:b", "1"}}));
         text(c, "x");
         c.endElement("u", "e", "z:e");
     }},
    {"XmlAttribute",
     [](auto& c, auto&) {
         c.startElement(
             "", "e", "e",
             attributes({{"http://www.w3.org/XML/1998/namespace", "lang", "lang", "en"}}));
         c.endElement("", "e", "e");
     }},
    {"WhitespaceInValuesAndText",
     [](auto& c, auto&) {
         // Written literally, the tab and line ends in the value would read back as spaces, and a
         // carriage return in text as a line feed, so they survive only as character references.
         c.startElement("", "e", "e", attributes({{"", "v", "v", "a\tb\nc\rd \"'<&>"}}));
         text(c, "x\ry\r\nz\t'\"<&>");
         c.endElement("", "e", "e");
     }},
    {"CDATAWithSectionEnds",
     [](auto& c, auto& l) {
         l.startCDATA();
         // With the next call this logs as |C:a]]>b]]>]], one run; the second "]]>" is spread over
         // the two calls.
         text(c, "a]]>b]");
         text(c, "]>]]");
         l.endCDATA();
         text(c, "t");
     }},
    {"CommentAndInstruction",
     [](auto& c, auto& l) {
         l.comment(" a - b ", 0, 7);
         c.processingInstruction("pi", "x ? > y");
     }},
};

class WriterRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(WriterRoundTrip, ReadsBackTheSameNamesValuesAndText) {
    // Text and CDATA may not stand outside a root element, hence the wrapper.
    const Script whole = [script = GetParam().script](CContentHandler& c, CLexicalHandler& l) {
        c.startElement("", "r", "r", attributes({}));
        script(c, l);
        c.endElement("", "r", "r");
    };
    const std::string written = writeEvents([&](CXMLWriter2& w) {
        w.startDocument();
        whole(w, w);
        w.endDocument();
    });
    SCOPED_TRACE(written);
    EXPECT_EQ(meaningOfText(written), meaningOfEvents(whole));
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& c) { return std::string(c.param.label); });

}  // namespace
