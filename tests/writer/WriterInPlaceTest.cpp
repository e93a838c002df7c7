// The in-place calls that the tree walk makes (startElementInPlace, emptyElementInPlace) write
// the same bytes and raise the same faults as startElement with a CAttributes and endElement.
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

// Three pointers to strings owned elsewhere, so copying a Names copies addresses and not text. The
// pointed-to strings must outlive each copy.
struct Names {
    const std::string* uri;
    const std::string* localName;
    const std::string* qName;
};

// Entry i of names and entry i of values describe one attribute, and count() looks at names alone,
// so the two vectors must grow together. The accessors check no bounds and return references to
// the strings pointed at, which have to stay alive while the list is in use.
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

    // Both routes store the names and push them on m_open before calling the writer, so end()
    // works alike for either.
    void start(const char* uri, const char* localName, const char* qName,
               std::initializer_list<AttributeFields> fields = {}) {
        const Names names = keep(uri, localName, qName);
        m_open.push_back(names);
        if (!m_inPlace) {
            m_writer.startElement(*names.uri, *names.localName, *names.qName, attributes(fields));
            return;
        }
        // The list itself dies when this call returns, but the strings it points to stay in
        // m_strings.
        InPlaceAttributes list;
        for (const AttributeFields& field : fields) {
            list.names.push_back(keep(field.uri, field.localName, field.qName));
            list.values.push_back(&m_strings.emplace_back(field.value));
        }
        m_writer.startElementInPlace(*names.uri, *names.localName, *names.qName, list);
    }
    // Closes the innermost open element with the same call on both routes. At least one element
    // must be open, since back() on an empty vector is undefined.
    void end() {
        const Names names = m_open.back();
        m_open.pop_back();
        m_writer.endElement(*names.uri, *names.localName, *names.qName);
    }
    void leaf(const char* uri, const char* localName, const char* qName) {
        const Names names = keep(uri, localName, qName);
        // True means the element is complete, so nothing is pushed on m_open. False falls through
        // to a start and an end that write the whole element. The general route never makes this
        // call, because m_inPlace is tested first.
        if (m_inPlace && m_writer.emptyElementInPlace(*names.uri, *names.localName, *names.qName))
            return;
        m_open.push_back(names);
        if (m_inPlace)
            m_writer.startElementInPlace(*names.uri, *names.localName, *names.qName,
                                         InPlaceAttributes());
        else
            m_writer.startElement(*names.uri, *names.localName, *names.qName, CAttributesImpl());
        end();
    }
    CXMLWriter2& writer() { return m_writer; }

private:
    // Gives each call its own copies, even of names seen before, so equal names reach the writer
    // at different addresses.
    Names keep(const char* uri, const char* localName, const char* qName) {
        return {&m_strings.emplace_back(uri), &m_strings.emplace_back(localName),
                &m_strings.emplace_back(qName)};
    }

    CXMLWriter2& m_writer;
    bool m_inPlace;
    // A deque keeps references to its elements valid when it grows at the end; a vector would move
    // its strings and leave the pointers in Names dangling. Nothing is removed until the script is
    // destroyed.
    std::deque<std::string> m_strings;
    // A stack, innermost element last. It may reallocate freely, as only pointers move.
    std::vector<Names> m_open;
};

struct Outcome {
    std::string bytes;
    int code = 0;  // of the fault, 0 for none
};

// Each call has its own stream, writer and script, so the two routes share no state.
Outcome run(const WriterSettings& settings, const std::function<void(Script&)>& events,
            bool inPlace) {
    std::ostringstream out;
    CXMLWriter2 writer(out, settings.encoding, settings.declaration, settings.utf16, false);
    Script script(writer, inPlace);
    Outcome outcome;
    try {
        events(script);
        // Inside the try, so that a fault raised while flushing counts as the outcome too. After
        // an earlier fault this is skipped, and bytes holds just what had reached the stream by
        // then.
        writer.flush();
    } catch (const CXMLException& e) {
        outcome.code = e.getCode();
    }
    outcome.bytes = out.str();
    return outcome;
}

// The events run twice, once for each route, so they must not carry state from one run to the
// next. Calls made through writer() are the same on both routes.
struct Case {
    const char* name;
    WriterSettings settings;
    std::function<void(Script&)> events;
};

const WriterSettings kUTF8{"UTF-8"};

void leaves(Script& s, int count, const char* name) {
    for (int i = 0; i < count; ++i)
        s.leaf("", name, name);
}

// No expected text is spelled out: the result of startElement is the expectation for the in-place
// calls. A case that raises ends there, and both its code and its partial bytes must agree.
TEST(WriterInPlace, SameBytesAndFaultsAsTheGeneralPath) {
    const std::string longName(40, 'n');
    const std::vector<Case> cases = {
        {"leaves", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             leaves(s, 3, "c");
             s.end();
             s.writer().endDocument();
         }},
        {"leaf as root", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.leaf("", "r", "r");
             s.writer().endDocument();
         }},
        {"second root leaf", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.leaf("", "r", "r");
             // The test asks only that both routes treat a second root alike, whether or not it
             // raises.
             s.leaf("", "r", "r");
         }},
        {"names of every shape", kUTF8,
         [&](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             s.leaf("", longName.c_str(), longName.c_str());
             // From here the local name is empty, then the qualified name, then a prefix comes
             // without a namespace, then the two names differ.
             s.leaf("", "", "level1");
             s.leaf("", "local", "");
             s.leaf("", "b", "a:b");
             s.leaf("", "b", "c");
             s.start("", "", "q");
             s.start("", "b", "p:b");
             s.start("", longName.c_str(), longName.c_str());
             s.writer().characters("t");
             // The four ends close the 40-letter element, p:b, q and r, in that order.
             s.end();
             s.end();
             s.end();
             s.end();
             s.writer().endDocument();
         }},
        {"no names", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             s.leaf("", "", "");
         }},
        {"across blocks", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             // Written as "<leaf/>", 20000 leaves take 140000 bytes, and the same again follows
             // the start and end of e.
             leaves(s, 20000, "leaf");
             s.start("", "e", "e");
             s.end();
             leaves(s, 20000, "leaf");
             s.end();
             s.writer().endDocument();
         }},
        {"fragment", kUTF8,
         [](Script& s) {
             s.writer().StartFragment();
             s.leaf("", "a", "a");
             s.start("", "b", "b", {{"", "x", "x", "1"}});
             s.end();
             s.writer().EndFragment();
         }},
        {"indented", kUTF8,
         [](Script& s) {
             s.writer().setIndent(true);
             s.writer().startDocument();
             s.start("", "r", "r");
             leaves(s, 2, "c");
             s.end();
             s.writer().endDocument();
         }},
        {"transcoded",
         {"UTF-16", true, true},
         [](Script& s) {
             s.writer().startDocument();
             // The value holds markup characters, so escaping is combined with the two-byte
             // output.
             s.start("", "r", "r", {{"", "a", "a", "<&>"}});
             leaves(s, 2, "c");
             s.end();
             s.writer().endDocument();
         }},
        {"namespaces in scope", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("urn:a", "r", "p:r");
             s.leaf("", "c", "c");
             // In the namespace that r bound to p, but with no prefix in its own name, unlike the
             // leaf before it, which is in no namespace.
             s.leaf("urn:a", "c", "c");
             s.start("", "e", "e", {{"urn:b", "x", "q:x", "1"}});
             s.end();
             s.end();
             s.writer().endDocument();
         }},
        {"prefix mapping pending", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             // Announced before the start of the element it belongs to and ended after that
             // element, so the first c has the mapping and the second does not.
             s.writer().startPrefixMapping("p", "urn:p");
             s.leaf("", "c", "c");
             s.writer().endPrefixMapping("p");
             s.leaf("", "c", "c");
             s.end();
             s.writer().endDocument();
         }},
        {"attributes", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             // Besides markup and quotes, the value has a tab, a line feed and a carriage return,
             // which an XML reader would turn into spaces if they were written raw.
             s.start("", "r", "r", {{"", "a", "a", "1 < 2 & \"3\"\t\n\r"}, {"", "", "b", ""}});
             // The declaration arrives as an ordinary attribute, and p:x in the same list relies
             // on it, as does the name of the leaf inside.
             s.start("", "e", "e", {{"", "p", "xmlns:p", "urn:p"}, {"urn:p", "x", "p:x", "v"}});
             s.leaf("", "c", "p:c");
             s.end();
             // This default namespace contradicts e, which is in none.
             s.start("", "e", "e", {{"", "", "xmlns", "urn:d"}});
             s.leaf("", "c", "c");
             s.end();
             s.start("", "e", "e", {{"", "lang", "xml:lang", "en"}});
             s.end();
             s.end();
             s.writer().endDocument();
         }},
        {"refused attribute value", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             // U+0001 is not an XML 1.0 character. A good attribute comes first, so the routes
             // must also agree on what is output before the fault.
             s.start("", "e", "e", {{"", "a", "a", "ok"}, {"", "b", "b", "\x01"}});
         }},
        {"mismatched end", kUTF8,
         [](Script& s) {
             s.writer().startDocument();
             s.start("", "r", "r");
             // Goes straight to the writer because Script::end() would supply the matching name r.
             s.writer().endElement("", "x", "x");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome general = run(c.settings, c.events, false);
        const Outcome inPlace = run(c.settings, c.events, true);
        EXPECT_EQ(inPlace.code, general.code);
        EXPECT_EQ(inPlace.bytes, general.bytes);
    }
}

// A stream that fails between two events fails the next one, written in place or not.
TEST(WriterInPlace, StreamFailedBetweenEvents) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace);
        LimitedBuffer buffer(100);
        std::ostream out(&buffer);
        CXMLWriter2 writer(out, "UTF-8", false, false, false);
        Script script(writer, inPlace);
        writer.startDocument();
        script.start("", "r", "r");
        script.leaf("", "c", "c");
        // Hands "<r><c/>" to the buffer before the stream fails, which fixes what the last check
        // expects.
        writer.flush();
        // Marks the stream failed although the buffer took all it was given, so the fault can come
        // only from the writer looking at the stream state.
        out.setstate(std::ios::failbit);
        try {
            script.leaf("", "d", "d");
            ADD_FAILURE() << "no fault";
        } catch (const CXMLException& e) {
            EXPECT_EQ(e.getCode(), XML_ERR_GENERAL);
        }
        // Seven bytes from before the failure and nothing of d.
        EXPECT_EQ(buffer.received(), "<r><c/>");
    }
}

}  // namespace
