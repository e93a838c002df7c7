// Start tags, by either route into the writer: startElement with a CAttributes and endElement,
// or the calls that the tree walk makes (startElementInPlace, emptyElementInPlace), which read
// the names and attributes in place.
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/WriterHarness.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

// Addresses of strings held elsewhere. A copy refers to the same strings, so start and end can
// pass the writer the very same objects.
struct Names {
    const std::string* uri;
    const std::string* localName;
    const std::string* qName;
};

// Presents names and values by index without copying them. Both vectors must be filled in step,
// since count() looks at names alone.
class InPlaceAttributes : public CXMLWriter2::AttributeList {
public:
    std::vector<Names> names;
    std::vector<const std::string*> values;
    int count() const override { return static_cast<int>(names.size()); }
    const std::string& uri(int i) const override { return *names[static_cast<std::size_t>(i)].uri; }
    const std::string& localName(int i) const override {
        return *names[static_cast<std::size_t>(i)].localName;
    }
    const std::string& qName(int i) const override {
        return *names[static_cast<std::size_t>(i)].qName;
    }
    const std::string& value(int i) const override { return *values[static_cast<std::size_t>(i)]; }
};

// Element events by either route; names live as long as the script, as the tree's do.
class Script {
public:
    Script(CXMLWriter2& writer, bool inPlace) : m_writer(writer), m_inPlace(inPlace) {}

    // Keeps the names for end(), then sends the same event by the route chosen at construction:
    // with a CAttributes built from the fields, or with a list that points into m_strings.
    void start(const char* uri, const char* localName, const char* qName,
               std::initializer_list<AttributeFields> fields = {}) {
        const Names names = keep(uri, localName, qName);
        m_open.push_back(names);
        if (!m_inPlace) {
            m_writer.startElement(*names.uri, *names.localName, *names.qName, attributes(fields));
            return;
        }
        InPlaceAttributes list;
        for (const AttributeFields& field : fields) {
            list.names.push_back(keep(field.uri, field.localName, field.qName));
            list.values.push_back(&m_strings.emplace_back(field.value));
        }
        m_writer.startElementInPlace(*names.uri, *names.localName, *names.qName, list);
    }
    // Ends the innermost open element by either route. Needs a start() without its end(), as
    // back() on an empty vector is undefined.
    void end() {
        const Names names = m_open.back();
        m_open.pop_back();
        m_writer.endElement(*names.uri, *names.localName, *names.qName);
    }
    // In place a leaf is one call, otherwise a start and an end at once. Both must give the same
    // empty tag, as the table has one expected text for the two.
    void leaf(const char* uri, const char* localName, const char* qName) {
        const Names names = keep(uri, localName, qName);
        if (m_inPlace) {
            m_writer.emptyElementInPlace(*names.uri, *names.localName, *names.qName,
                                         InPlaceAttributes());
            return;
        }
        m_open.push_back(names);
        m_writer.startElement(*names.uri, *names.localName, *names.qName, CAttributesImpl());
        end();
    }
    CXMLWriter2& writer() { return m_writer; }

private:
    // Adds three new strings on each call, even for a name used before, so two leaves of one name
    // reach the writer at different addresses. Repeated addresses are tested further down with
    // strings of their own.
    Names keep(const char* uri, const char* localName, const char* qName) {
        return {&m_strings.emplace_back(uri), &m_strings.emplace_back(localName),
                &m_strings.emplace_back(qName)};
    }

    CXMLWriter2& m_writer;
    bool m_inPlace;
    // A deque, because growing at the end leaves the strings already there where they are; a
    // vector would move them and leave the kept addresses dangling.
    std::deque<std::string> m_strings;
    std::vector<Names> m_open;
};

struct Outcome {
    std::string bytes;
    int code = 0;  // of the fault, 0 for none
};

// Runs the events on a new writer and gives back what reached the stream and the code of the
// fault, if one came. flush() stands inside the try because writing the rest may fail too. After a
// fault nothing here flushes, so the bytes a faulty case expects must have been handed to the
// stream by the writer itself.
Outcome run(const WriterSettings& settings, const std::function<void(Script&)>& events,
            bool inPlace) {
    std::ostringstream out;
    CXMLWriter2 writer(out, settings.encoding, settings.declaration, settings.utf16, false);
    Script script(writer, inPlace);
    Outcome outcome;
    try {
        events(script);
        writer.flush();
    } catch (const CXMLException& e) {
        outcome.code = e.getCode();
    }
    outcome.bytes = out.str();
    return outcome;
}

// One row serves both routes, so bytes and code must hold for either. events runs once per route
// and must not carry state from one run to the next.
struct Case {
    const char* name;
    WriterSettings settings;
    std::function<void(Script&)> events;
    std::string bytes;  // everything written, up to the fault if any
    int code;           // of the fault, 0 for none
};

const WriterSettings kUTF8{"UTF-8"};
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

std::string repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// ASCII text as big-endian UTF-16.
std::string utf16(const std::string& ascii) {
    std::string out;
    for (const char c : ascii) {
        out.push_back('\0');
        out.push_back(c);
    }
    return out;
}

void leaves(Script& s, int count, const char* name) {
    for (int i = 0; i < count; ++i)
        s.leaf("", name, name);
}

TEST(WriterStartTag, BytesAndFaultsByEitherRoute) {
    const std::string longName(40, 'n');
    const std::vector<Case> cases = {
        {"leaves", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             leaves(s, 3, "c");
             s.end();
             s.writer().endDocument();
         },
         kDecl + "<r><c/><c/><c/></r>\r\n\r\n", 0},
        {"leaf as root", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.leaf("", "r", "r");
             s.writer().endDocument();
         },
         kDecl + "<r/>\r\n\r\n", 0},
        {"second root leaf", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.leaf("", "r", "r");
             // The root is already closed, so the fault comes before any byte of this leaf: the
             // output ends with the first one and its line end.
             s.leaf("", "r", "r");
         },
         kDecl + "<r/>\r\n", XML_ERR_NOT_WELL_FORMED},
        {"names of every shape", kUTF8,
         [&](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             s.leaf("", longName.c_str(), longName.c_str());
             // With one name empty the other is used. With both given, the local name comes from
             // localName and only the prefix from qName: b with a:b gives a:b, and b with c gives
             // b.
             s.leaf("", "", "level1");
             s.leaf("", "local", "");
             s.leaf("", "b", "a:b");
             s.leaf("", "b", "c");
             s.start("", "", "q");
             s.start("", "b", "p:b");
             s.start("", longName.c_str(), longName.c_str());
             s.writer().characters("t");
             s.end();
             s.end();
             s.end();
             s.end();
             s.writer().endDocument();
         },
         kDecl + "<r><" + longName + "/><level1/><local/><a:b/><b/><q><p:b><" + longName + ">t</" + longName + "></p:b></q></r>\r\n\r\n", 0},
        {"no names", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             // Neither name is there to write, but the bracket before it is already out when the
             // fault comes.
             s.leaf("", "", "");
         },
         kDecl + "<r><", XML_ERR_TAG_MISMATCH},
        {"across blocks", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             // 20000 tags of 7 bytes make 140000 bytes on either side of e, so that the end of an
             // output block can fall in the middle of a tag.
             leaves(s, 20000, "leaf");
             s.start("", "e", "e");
             s.end();
             leaves(s, 20000, "leaf");
             s.end();
             s.writer().endDocument();
         },
         kDecl + "<r>" + repeat("<leaf/>", 20000) + "<e/>" + repeat("<leaf/>", 20000) + "</r>\r\n\r\n", 0},
        {"fragment", kUTF8,
         [](Script& s) {
             // A fragment has no declaration, may have several top elements and ends with one line
             // end where a document has two.
             s.writer().StartFragment();
             s.leaf("", "a", "a");
             s.start("", "b", "b", {{"", "x", "x", "1"}});
             s.end();
             s.writer().EndFragment();
         },
         "<a/><b x=\"1\"/>\r\n", 0},
        {"indented", kUTF8,
         [](Script& s) {
             s.writer().setIndent(true);
             s.writer().startDocument();
             s.start("", "r", "r");
             leaves(s, 2, "c");
             s.end();
             s.writer().endDocument();
         },
         kDecl + "<r>\r\n\t<c/>\r\n\t<c/>\r\n</r>\r\n\r\n", 0},
        {"transcoded",
         {"UTF-16", true, true},
         [](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r", {{"", "a", "a", "<&>"}});
             leaves(s, 2, "c");
             s.end();
             s.writer().endDocument();
         },
         "\xFE\xFF" + utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<r a=\"&lt;&amp;&gt;\"><c/><c/></r>\r\n\r\n"), 0},
        {"namespaces in scope", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("urn:a", "r", "p:r");
             s.leaf("", "c", "c");
             // Has no prefix of its own but takes p, already bound to urn:a, without a new
             // declaration.
             s.leaf("urn:a", "c", "c");
             s.start("", "e", "e", {{"urn:b", "x", "q:x", "1"}});
             s.end();
             s.end();
             s.writer().endDocument();
         },
         kDecl + "<p:r xmlns:p=\"urn:a\"><c/><p:c/><e xmlns:q=\"urn:b\" q:x=\"1\"/></p:r>\r\n\r\n", 0},
        {"prefix mapping pending", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             // Waits for the next start tag and is declared there, though c does not use p. Once
             // ended, it is missing from the second c.
             s.writer().startPrefixMapping("p", "urn:p");
             s.leaf("", "c", "c");
             s.writer().endPrefixMapping("p");
             s.leaf("", "c", "c");
             s.end();
             s.writer().endDocument();
         },
         kDecl + "<r><c xmlns:p=\"urn:p\"/><c/></r>\r\n\r\n", 0},
        {"attributes", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             // Tab, line feed and carriage return become character references, as a parser would
             // otherwise read them as spaces. b has only a qName and an empty value and is still
             // written.
             s.start("", "r", "r", {{"", "a", "a", "1 < 2 & \"3\"\t\n\r"}, {"", "", "b", ""}});
             // A declaration passed as an attribute counts: p:x adds no second one, and the leaf
             // below may use p.
             s.start("", "e", "e", {{"", "p", "xmlns:p", "urn:p"}, {"urn:p", "x", "p:x", "v"}});
             s.leaf("", "c", "p:c");
             s.end();
             // The element is in no namespace, and a default namespace on its tag would move it
             // into urn:d, so the declaration is left out.
             s.start("", "e", "e", {{"", "", "xmlns", "urn:d"}});
             s.leaf("", "c", "c");
             s.end();
             s.start("", "e", "e", {{"", "lang", "xml:lang", "en"}});
             s.end();
             s.end();
             s.writer().endDocument();
         },
         kDecl + "<r a=\"1 &lt; 2 &amp; &quot;3&quot;&#9;&#10;&#13;\" b=\"\"><e xmlns:p=\"urn:p\" p:x=\"v\"><p:c/></e><e><c/></e><e xml:lang=\"en\"/></r>\r\n\r\n", 0},
        {"refused attribute value", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             // U+0001 is not a character XML 1.0 allows. The first attribute and the opening quote
             // of the second are written before the value is refused.
             s.start("", "e", "e", {{"", "a", "a", "ok"}, {"", "b", "b", "\x01"}});
         },
         kDecl + "<r><e a=\"ok\" b=\"", XML_ERR_INVALID_TOKEN},
        {"mismatched end", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             // Goes past the script, whose end() would pass the right names. The start tag has no
             // closing bracket yet, since an element that turns out empty ends in a slash and
             // bracket instead.
             s.writer().endElement("", "x", "x");
         },
         kDecl + "<r", XML_ERR_TAG_MISMATCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(inPlace ? "in place" : "with a CAttributes");
            const Outcome outcome = run(c.settings, c.events, inPlace);
            EXPECT_EQ(outcome.code, c.code);
            EXPECT_EQ(outcome.bytes, c.bytes);
        }
    }
}

// Names passed in place are looked at once per pair of strings: a pair seen before is known
// by both addresses, so a localName met again with another qName, names that meet in one slot
// of the writer's memory, and a bad name after many good ones are each written or refused as
// on their own.
TEST(WriterStartTag, NamesPassedInPlaceAreKnownByBothStrings) {
    std::deque<std::string> strings;
    const std::string& none = strings.emplace_back();
    const std::string& c = strings.emplace_back("c");
    const std::string& prefixed = strings.emplace_back("p:c");
    const std::string& other = strings.emplace_back("d");
    std::vector<const std::string*> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(&strings.emplace_back("n" + std::to_string(i)));
    const std::string& bad = strings.emplace_back("a b");

    std::ostringstream out;
    CXMLWriter2 writer(out, "UTF-8", false, false, false);
    writer.StartFragment();
    std::string expected;
    // The first round meets each pair as new, the later ones as known.
    for (int round = 0; round < 3; ++round) {
        // One localName string under two qNames, and under one that is another text.
        writer.emptyElementInPlace(none, c, c);
        // Same localName address as in the call before; known by that alone, it would come out
        // without its prefix.
        writer.emptyElementInPlace(none, c, prefixed);
        expected += "<c/><p:c/>";
        for (int twice = 0; twice < 2; ++twice) {
            writer.startElementInPlace(none, c, other);
            writer.characters("x");
            writer.endElement(none, other, other);  // matched by its qName, which is not c's
            expected += "<c>x</c>";
        }
    }
    for (int round = 0; round < 2; ++round) {
        for (const std::string* name : many) {
            writer.startElementInPlace(none, *name, *name);
            writer.endElement(none, *name, *name);
            writer.emptyElementInPlace(none, *name, *name);
            expected += "<" + *name + "/><" + *name + "/>";
        }
    }
    try {
        // A space cannot stand in a name. The output checked below holds nothing of this tag, not
        // even its opening bracket.
        writer.emptyElementInPlace(none, bad, bad);
        ADD_FAILURE() << "no fault";
    } catch (const CXMLException& e) {
        EXPECT_EQ(e.getCode(), XML_ERR_TAG_MISMATCH);
        EXPECT_NE(e.getDetail().find("'a b'"), std::string::npos) << e.getDetail();
    }
    writer.flush();
    EXPECT_EQ(out.str(), expected);
}

// A stream that fails between two events fails the next one, written in place or not.
TEST(WriterStartTag, StreamFailedBetweenEvents) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace);
        LimitedBuffer buffer(100);
        std::ostream out(&buffer);
        CXMLWriter2 writer(out, "UTF-8", false, false, false);
        Script script(writer, inPlace);
        writer.startDocument();
        script.start("", "r", "r");
        script.leaf("", "c", "c");
        // Brings the first two tags into the buffer while the stream still works; the check at the
        // end expects exactly these.
        writer.flush();
        // Set by hand, with no write having failed. The next event must report it at once and not
        // wait for a flush.
        out.setstate(std::ios::failbit);
        try {
            script.leaf("", "d", "d");
            ADD_FAILURE() << "no fault";
        } catch (const CXMLException& e) {
            EXPECT_EQ(e.getCode(), XML_ERR_GENERAL);
        }
        EXPECT_EQ(buffer.received(), "<r><c/>");
    }
}

}  // namespace
