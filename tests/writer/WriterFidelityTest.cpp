// What the writer writes reads back as what it was given, in every output encoding, or the
// write fails saying what it could not write: characters the encoding cannot hold, names that
// are not XML names, bytes that are not UTF-8, reserved prefixes and contradicting
// declarations.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/WriterHarness.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

using Events = std::function<void(CXMLWriter2&)>;

// Big-endian UTF-16 of ASCII text.
std::string widened(const std::string& ascii) {
    std::string out;
    for (const char c : ascii) {
        out.push_back('\0');
        out.push_back(c);
    }
    return out;
}

// The output encodings, each with the way its bytes are spelled in the expectations below.
struct Encoding {
    const char* name;
    bool utf16;
    std::function<std::string(const std::string&)> bytes;  // from ASCII-and-UTF-8 text
};

std::string same(const std::string& text) { return text; }

const std::vector<Encoding>& encodings() {
    static const std::vector<Encoding> all = {
        {"UTF-8", false, same},
        {"", false, same},
        {"UTF-16", true, [](const std::string& ascii) { return "\xFE\xFF" + widened(ascii); }},
        {"ISO-8859-1", false, same},
        {"windows-1252", false, same},
    };
    return all;
}

WriterSettings fragmentSettings(const Encoding& encoding) {
    return WriterSettings{encoding.name, false, encoding.utf16, false};
}

Events inFragment(Events events) {
    return [events](CXMLWriter2& w) {
        w.StartFragment();
        events(w);
        w.EndFragment();
    };
}

void element(CXMLWriter2& w, const char* name, const std::string& text) {
    w.startElement("", name, name, CAttributesImpl());
    w.characters(text);
    w.endElement("", name, name);
}

// A character each encoding holds or not: U+00E9, U+20AC and U+1F600 in text, an attribute
// value and a CDATA section. Where the encoding cannot hold one, a character reference reads
// back as it; a CDATA section cannot hold a reference, so it ends around one.
TEST(WriterFidelity, CharactersTheEncodingCannotHoldBecomeReferences) {
    const std::string text = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const Events events = inFragment([&](CXMLWriter2& w) {
        w.startElement("", "r", "r", attributes({{"", "a", "a", text.c_str()}}));
        w.characters(text);
        w.startCDATA();
        w.characters(text);
        w.endCDATA();
        w.endElement("", "r", "r");
    });
    struct Case {
        const char* encoding;
        std::string expected;
    };
    const std::string kWide("\x00\xE9\x20\xAC\xD8\x3D\xDE\x00", 8);  // the three in UTF-16
    const std::string all = "<r a=\"" + text + "\">" + text + "<![CDATA[" + text + "]]></r>\r\n";
    const Case cases[] = {
        {"UTF-8", all},
        {"", all},
        {"ISO-8859-1",
         "<r a=\"\xE9&#8364;&#128512;\">\xE9&#8364;&#128512;<![CDATA[\xE9]]>&#8364;&#128512;"
         "</r>\r\n"},
        {"windows-1252",
         "<r a=\"&#233;&#8364;&#128512;\">&#233;&#8364;&#128512;&#233;&#8364;&#128512;"
         "</r>\r\n"},
        {"UTF-16",
         "\xFE\xFF" + widened("<r a=\"") + kWide + widened("\">") + kWide +
             widened("<![CDATA[") + kWide + widened("]]></r>\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const bool utf16 = std::string(c.encoding) == "UTF-16";
        EXPECT_EQ(writeEvents(WriterSettings{c.encoding, false, utf16, false}, events),
                  c.expected);
    }
}

// A section reopens only for text that follows a reference, so no empty section is left at
// either end, and a second write of what a first one loads gives the same bytes; a section the
// tree holds empty stays empty, and "]]>" after a reference is still split.
TEST(WriterFidelity, SectionsAroundReferencesLeaveNoEmptySection) {
    const struct {
        const char* data;
        const char* expected;
    } cases[] = {
        {"\xE2\x82\xAC", "<a>&#8364;</a>\r\n"},
        {"x\xE2\x82\xAC", "<a><![CDATA[x]]>&#8364;</a>\r\n"},
        {"\xE2\x82\xACy", "<a>&#8364;<![CDATA[y]]></a>\r\n"},
        {"x\xE2\x82\xAC\xE2\x82\xACy", "<a><![CDATA[x]]>&#8364;&#8364;<![CDATA[y]]></a>\r\n"},
        {"\xE2\x82\xAC]]>", "<a>&#8364;<![CDATA[]]]]><![CDATA[>]]></a>\r\n"},
        {"", "<a><![CDATA[]]></a>\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const std::string data = c.data;
        const Events events = inFragment([&](CXMLWriter2& w) {
            w.startElement("", "a", "a", CAttributesImpl());
            w.startCDATA();
            w.characters(data);
            w.endCDATA();
            w.endElement("", "a", "a");
        });
        EXPECT_EQ(writeEvents(WriterSettings{"ISO-8859-1", false, false, false}, events),
                  c.expected);
    }
}

// An ISO-8859-1 tree says each byte is its character: the same rule, with no decoding.
TEST(WriterFidelity, ISOTreeCharactersOutsideASCIIBecomeReferencesWhereNeeded) {
    const Events events = inFragment([](CXMLWriter2& w) { element(w, "a", "\xE9"); });
    EXPECT_EQ(writeEvents(WriterSettings{"ISO-8859-1", false, false, true}, events),
              "<a>\xE9</a>\r\n");
    EXPECT_EQ(writeEvents(WriterSettings{"", false, false, true}, events), "<a>\xC3\xA9</a>\r\n");
    EXPECT_EQ(writeEvents(WriterSettings{"KOI8-R", false, false, true}, events),
              "<a>&#233;</a>\r\n");
}

struct Refusal {
    const char* label;
    Events events;
    int code;
    const char* detailPart;  // a part of the message that says what could not be written
};

void expectRefused(const WriterSettings& settings, const Refusal& c) {
    const WriterFailure failure = failureOf(settings, inFragment(c.events));
    EXPECT_TRUE(failure.raised);
    EXPECT_EQ(failure.code, c.code);
    EXPECT_NE(failure.detail.find(c.detailPart), std::string::npos) << failure.detail;
}

// Where no reference is allowed, a character the encoding cannot hold fails the write instead
// of becoming "?".
TEST(WriterFidelity, CharactersWithoutAReferenceFailInNamesCommentsAndInstructions) {
    const std::vector<Refusal> cases = {
        {"element name", [](CXMLWriter2& w) { element(w, "r\xCE\xA9", ""); },
         XML_ERR_INVALID_TOKEN, "element name"},
        {"attribute name",
         [](CXMLWriter2& w) {
             w.emptyElement("", "r", "r", attributes({{"", "a\xE2\x82\xAC", "a\xE2\x82\xAC", "1"}}));
         },
         XML_ERR_INVALID_TOKEN, "attribute name"},
        {"instruction target", [](CXMLWriter2& w) { w.processingInstruction("t\xCE\xA9", "d"); },
         XML_ERR_INVALID_TOKEN, "processing instruction target"},
        {"instruction data ending in the character",
         [](CXMLWriter2& w) { w.processingInstruction("t", "\xE2\x82\xAC>"); },
         XML_ERR_INVALID_TOKEN, "processing instruction"},
        {"comment", [](CXMLWriter2& w) { w.comment("\xE2\x82\xAC", 0, 3); },
         XML_ERR_INVALID_TOKEN, "comment"},
    };
    for (const char* encoding : {"ISO-8859-1", "windows-1252"}) {
        for (const Refusal& c : cases) {
            SCOPED_TRACE(std::string(encoding) + ": " + c.label);
            expectRefused(WriterSettings{encoding, false, false, false}, c);
        }
    }
    // The encodings of all of Unicode hold every one of them.
    for (const char* encoding : {"UTF-8", "", "UTF-16"}) {
        for (const Refusal& c : cases) {
            SCOPED_TRACE(std::string(encoding) + ": " + c.label);
            const bool utf16 = std::string(encoding) == "UTF-16";
            EXPECT_FALSE(failureOf(WriterSettings{encoding, false, utf16, false}, inFragment(c.events))
                             .raised);
        }
    }
}

// Bytes that are not UTF-8 never reach the output as they are: the write fails, in every
// encoding, wherever the bytes are.
TEST(WriterFidelity, BytesThatAreNotUTF8FailTheWrite) {
    const struct {
        const char* label;
        std::string bytes;
    } bad[] = {
        {"lone FF", "a\xFF"},
        {"stray continuation", "a\x80z"},
        {"over-long slash", "\xC0\xAF"},
        {"over-long three bytes", "\xE0\x81\x81"},
        {"encoded surrogate", "\xED\xA0\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80"},
        {"five-byte form", "\xF8\x88\x80\x80\x80"},
        {"cut by ASCII", "\xE2\x82z"},
        {"cut by a lead", "\xE2\xC3\xA9"},
    };
    for (const Encoding& encoding : encodings()) {
        for (const auto& b : bad) {
            SCOPED_TRACE(std::string(encoding.name) + ": " + b.label);
            const std::string& bytes = b.bytes;
            const std::vector<Refusal> places = {
                {"text", [&](CXMLWriter2& w) { element(w, "a", bytes); }, XML_ERR_INVALID_TOKEN,
                 "not UTF-8"},
                {"attribute",
                 [&](CXMLWriter2& w) {
                     w.emptyElement("", "a", "a", attributes({{"", "v", "v", bytes.c_str()}}));
                 },
                 XML_ERR_INVALID_TOKEN, "not UTF-8"},
                {"CDATA",
                 [&](CXMLWriter2& w) {
                     w.startCDATA();
                     w.characters(bytes);
                     w.endCDATA();
                 },
                 XML_ERR_INVALID_TOKEN, "not UTF-8"},
                {"comment",
                 [&](CXMLWriter2& w) {
                     w.comment(bytes.data(), 0, static_cast<int>(bytes.size()));
                 },
                 XML_ERR_INVALID_TOKEN, "not UTF-8"},
                {"name", [&](CXMLWriter2& w) { element(w, ("a" + bytes).c_str(), ""); },
                 XML_ERR_INVALID_TOKEN, "not UTF-8"},
            };
            for (const Refusal& place : places) {
                SCOPED_TRACE(place.label);
                expectRefused(fragmentSettings(encoding), place);
            }
        }
    }
}

// A character cut between two runs of text, as a text node split inside one is, is joined
// again; a cut that nothing completes fails.
TEST(WriterFidelity, CharacterCutBetweenRunsOfText) {
    const Events joined = inFragment([](CXMLWriter2& w) {
        w.startElement("", "a", "a", CAttributesImpl());
        w.characters("x\xE2");
        w.characters("\x82");
        w.characters("\xACy");
        w.endElement("", "a", "a");
    });
    EXPECT_EQ(writeEvents(WriterSettings{"UTF-8", false}, joined), "<a>x\xE2\x82\xACy</a>\r\n");
    EXPECT_EQ(writeEvents(WriterSettings{"ISO-8859-1", false}, joined), "<a>x&#8364;y</a>\r\n");
    const std::vector<Refusal> cut = {
        {"before an end tag",
         [](CXMLWriter2& w) {
             w.startElement("", "a", "a", CAttributesImpl());
             w.characters("x\xE2\x82");
             w.endElement("", "a", "a");
         },
         XML_ERR_INVALID_TOKEN, "inside a character"},
        {"before a start tag",
         [](CXMLWriter2& w) {
             w.startElement("", "a", "a", CAttributesImpl());
             w.characters("x\xC3");
             w.emptyElement("", "b", "b");
         },
         XML_ERR_INVALID_TOKEN, "inside a character"},
        {"at the end", [](CXMLWriter2& w) { w.characters("\xF0\x9F"); }, XML_ERR_INVALID_TOKEN,
         "inside a character"},
    };
    for (const Refusal& c : cut) {
        SCOPED_TRACE(c.label);
        expectRefused(WriterSettings{"UTF-8", false}, c);
    }
}

// Names are written only when they are XML names: QNames for names in namespaces.
TEST(WriterFidelity, NamesThatAreNotXMLNamesFailTheWrite) {
    const std::vector<Refusal> cases = {
        {"element with a space", [](CXMLWriter2& w) { element(w, "a b", ""); },
         XML_ERR_TAG_MISMATCH, "element name 'a b'"},
        {"element with markup", [](CXMLWriter2& w) { element(w, "x><y", ""); },
         XML_ERR_TAG_MISMATCH, "not an XML name"},
        {"element starting with <", [](CXMLWriter2& w) { element(w, "<x", ""); },
         XML_ERR_TAG_MISMATCH, "not an XML name"},
        {"element holding an attribute", [](CXMLWriter2& w) { element(w, "x a='1'", ""); },
         XML_ERR_TAG_MISMATCH, "not an XML name"},
        {"element starting with a digit", [](CXMLWriter2& w) { element(w, "1x", ""); },
         XML_ERR_TAG_MISMATCH, "not an XML name"},
        {"attribute holding another",
         [](CXMLWriter2& w) {
             w.emptyElement("", "r", "r", attributes({{"", "", "a='1' b", "2"}}));
         },
         XML_ERR_TAG_MISMATCH, "attribute name"},
        {"prefix with a space",
         [](CXMLWriter2& w) { w.emptyElement("urn:u", "e", "p q:e"); }, XML_ERR_TAG_MISMATCH,
         "element name 'p q:e'"},
        {"attribute prefix with a space",
         [](CXMLWriter2& w) {
             w.emptyElement("", "r", "r", attributes({{"urn:u", "a", "p q:a", "1"}}));
         },
         XML_ERR_TAG_MISMATCH, "attribute name 'p q:a'"},
        {"instruction target with markup",
         [](CXMLWriter2& w) { w.processingInstruction("x?><y", "d"); }, XML_ERR_TAG_MISMATCH,
         "processing instruction target"},
        {"instruction target with a space",
         [](CXMLWriter2& w) { w.processingInstruction("x y", "d"); }, XML_ERR_TAG_MISMATCH,
         "processing instruction target"},
        {"instruction target xml", [](CXMLWriter2& w) { w.processingInstruction("xml", "d"); },
         XML_ERR_TAG_MISMATCH, "reserved"},
        {"instruction target XmL", [](CXMLWriter2& w) { w.processingInstruction("XmL", "d"); },
         XML_ERR_TAG_MISMATCH, "reserved"},
        {"empty instruction target", [](CXMLWriter2& w) { w.processingInstruction("", "d"); },
         XML_ERR_TAG_MISMATCH, "processing instruction target"},
    };
    for (const Encoding& encoding : encodings()) {
        for (const Refusal& c : cases) {
            SCOPED_TRACE(std::string(encoding.name) + ": " + c.label);
            expectRefused(fragmentSettings(encoding), c);
        }
    }
}

// What XML allows in names, written as given.
TEST(WriterFidelity, XMLNamesAreWrittenAsGiven) {
    const Events events = inFragment([](CXMLWriter2& w) {
        w.startElement("", "", "_a-1.b\xC3\xA9", attributes({{"", "", "x:y", "1"}}));
        w.processingInstruction("xml-stylesheet", "d");
        w.processingInstruction("xmlx", "");
        w.emptyElement("urn:u", "e\xCC\x80", "p:e\xCC\x80");
        w.endElement("", "", "_a-1.b\xC3\xA9");
    });
    EXPECT_EQ(writeEvents(WriterSettings{"UTF-8", false}, events),
              "<_a-1.b\xC3\xA9 x:y=\"1\"><?xml-stylesheet d?><?xmlx?>"
              "<p:e\xCC\x80 xmlns:p=\"urn:u\"/></_a-1.b\xC3\xA9>\r\n");
}

// The XML namespace is written with its own prefix and never declared; a reserved prefix on
// another namespace gives way to one that may name it; a declaring attribute that contradicts
// the element's own name, or that no reader accepts, is left out.
TEST(WriterFidelity, ReservedPrefixesAndContradictingDeclarations) {
    const char* xmlNS = "http://www.w3.org/XML/1998/namespace";
    struct Case {
        const char* label;
        Events events;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"element in the XML namespace",
         [&](CXMLWriter2& w) { w.emptyElement(xmlNS, "e", "x:e"); }, "<xml:e/>"},
        {"xml prefix on another namespace",
         [](CXMLWriter2& w) { w.emptyElement("urn:z", "e", "xml:e"); },
         "<ns1:e xmlns:ns1=\"urn:z\"/>"},
        {"xmlns prefix on an element",
         [](CXMLWriter2& w) { w.emptyElement("urn:z", "e", "xmlns:e"); },
         "<ns1:e xmlns:ns1=\"urn:z\"/>"},
        {"xmlns prefix, no namespace", [](CXMLWriter2& w) { w.emptyElement("", "e", "xmlns:e"); },
         "<e/>"},
        {"prefix redeclared to another namespace",
         [](CXMLWriter2& w) {
             w.emptyElement("urn:u", "e", "p:e",
                            attributes({{"http://www.w3.org/2000/xmlns/", "p", "xmlns:p",
                                         "urn:other"}}));
         },
         "<p:e xmlns:p=\"urn:u\"/>"},
        {"default namespace redeclared",
         [](CXMLWriter2& w) {
             w.emptyElement("urn:u", "e", "e", attributes({{"", "", "xmlns", "urn:other"}}));
         },
         "<e xmlns=\"urn:u\"/>"},
        {"default namespace on an element in none",
         [](CXMLWriter2& w) {
             w.emptyElement("", "e", "e", attributes({{"", "", "xmlns", "urn:other"}}));
         },
         "<e/>"},
        {"declarations no reader accepts",
         [&](CXMLWriter2& w) {
             w.emptyElement("", "e", "e",
                            attributes({{"", "", "xmlns:xml", "urn:x"},
                                        {"", "", "xmlns:xmlns", "urn:x"},
                                        {"", "", "xmlns:q", xmlNS},
                                        {"", "", "xmlns:r", ""},
                                        {"", "", "xmlns:s", "urn:s"}}));
         },
         "<e xmlns:s=\"urn:s\"/>"},
        {"the XML namespace declared as it is",
         [&](CXMLWriter2& w) {
             w.emptyElement("", "e", "e", attributes({{"", "", "xmlns:xml", xmlNS}}));
         },
         std::string("<e xmlns:xml=\"") + xmlNS + "\"/>"},
        {"attribute with an xmlns prefix on another namespace",
         [](CXMLWriter2& w) {
             w.emptyElement("", "e", "e", attributes({{"urn:z", "a", "xmlns:a", "1"}}));
         },
         "<e xmlns:ns1=\"urn:z\" ns1:a=\"1\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(writeEvents(WriterSettings{"UTF-8", false}, inFragment(c.events)),
                  c.expected + "\r\n");
    }
    const std::vector<Refusal> refused = {
        {"element in the xmlns namespace",
         [](CXMLWriter2& w) { w.emptyElement("http://www.w3.org/2000/xmlns/", "e", "e"); },
         XML_ERR_TAG_MISMATCH, "xmlns namespace"},
        {"attribute in the xmlns namespace",
         [](CXMLWriter2& w) {
             w.emptyElement("", "e", "e",
                            attributes({{"http://www.w3.org/2000/xmlns/", "a", "a", "1"}}));
         },
         XML_ERR_TAG_MISMATCH, "xmlns namespace"},
    };
    for (const Refusal& c : refused) {
        SCOPED_TRACE(c.label);
        expectRefused(WriterSettings{"UTF-8", false}, c);
    }
}

// The declaration names the encoding as given; a name that is not an encoding name cannot be
// written there.
TEST(WriterFidelity, EncodingNames) {
    const Events events = [](CXMLWriter2& w) {
        w.startDocument();
        element(w, "a", "\xC3\xA9");
        w.endDocument();
    };
    struct Case {
        const char* encoding;
        std::string expected;
    };
    const Case cases[] = {
        {"utf-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<a>\xC3\xA9</a>\r\n\r\n"},
        {"", "<?xml version=\"1.0\"?>\r\n<a>\xC3\xA9</a>\r\n\r\n"},
        {"Iso-8859-1", "<?xml version=\"1.0\" encoding=\"Iso-8859-1\"?>\r\n<a>\xE9</a>\r\n\r\n"},
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\r\n<a>&#233;</a>\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        EXPECT_EQ(writeEvents(WriterSettings{c.encoding}, events), c.expected);
    }
    EXPECT_EQ(writeEvents(WriterSettings{"utf-16", true, true}, events),
              "\xFE\xFF" + widened("<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<a>") +
                  std::string("\x00\xE9", 2) + widened("</a>\r\n\r\n"));
    for (const char* name : {"UTF 8", "8bit", "utf-8\"?><x", "-x"}) {
        SCOPED_TRACE(name);
        const WriterFailure failure = failureOf(WriterSettings{name}, events);
        EXPECT_TRUE(failure.raised);
        EXPECT_EQ(failure.code, XML_ERR_INVALID_TOKEN);
        EXPECT_NE(failure.detail.find("not an encoding name"), std::string::npos);
    }
}

}  // namespace
