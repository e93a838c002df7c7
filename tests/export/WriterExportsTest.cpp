// Loading and writing through the C interface: settings, exact output bytes, files, round trips.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

using exporttest::dataFile;
using exporttest::LoadedDocument;
using exporttest::NewDocument;
using exporttest::readFile;
using exporttest::str;
using exporttest::writeFile;
using exporttest::Writer;

namespace {

// One small document with an attribute, an element holding text, a comment and a processing
// instruction. It has no white space between nodes, so each line break or tab in the output comes
// from the writer. The single quotes also show that attributes are written back with double
// quotes.
const char kSample[] = "<r a='1'><c>t</c><!--k--><?p d?></r>";

// Writes node to a file with the writer's settings and returns the file's bytes, or "<failed>".
// Each test has its own file, since tests may run in parallel.
std::string writeToFile(const Writer& writer, void* node) {
    // GoogleTest gives a current test just while one is running, so this helper must be called
    // from within a test body. Further calls in the same test reuse one file, which is why the
    // bytes are read back before returning.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + ".xml";
    // Parameterized tests have slashes in their suite and test names, and a path would take those
    // as directories that do not exist.
    std::replace(name.begin(), name.end(), '/', '.');
    const std::string path = dataFile(name);
    // The marker is returned instead of asserting here, so the caller's comparison fails and shows
    // it next to the expected bytes.
    if (writeNode2(writer.handle, path.c_str(), node) == 0)
        return "<failed>";
    return readFile(path);
}

}  // namespace

TEST(WriterSettings, FreshWriterDefaults) {
    LoadedDocument d(kSample);
    Writer writer;
    // The defaults are a declaration without an encoding, CRLF line ends and no indentation. A
    // document ends in two line ends, while a single node, as in WriterFragments, ends in one.
    EXPECT_EQ(writer.write(d.document),
              "<?xml version=\"1.0\"?>\r\n<r a=\"1\"><c>t</c><!--k--><?p d?></r>\r\n\r\n");
}

TEST(WriterSettings, DoctypeLine) {
    void* implementation = CreateDOMImplementation();
    void* type = createDocumentType(implementation, "html", "pub", "sys");
    void* document = createDocument(implementation, "", "html", type, 8);
    Writer writer;
    // The expected line carries the system identifier alone; "pub" does not appear in it.
    EXPECT_EQ(writer.write(document),
              "<?xml version=\"1.0\"?>\r\n<!DOCTYPE html SYSTEM \"sys\">\r\n<html/>\r\n\r\n");
    setFormat(writer.handle, 2);  // neither declaration nor DOCTYPE line
    EXPECT_EQ(writer.write(document), "<html/>\r\n\r\n");
    release(document);
    DestroyDOMImplementation(implementation);
}

TEST(WriterSettings, FormatWordLow16Bits) {
    struct Case {
        int32_t format;
        const char* expected;
    };
    // Bit 2 drops the declaration and bit 4 indents with tabs, so 6 does both. Bits above the low
    // 16 do not count: 0x10002 acts as 2 and 0x10000 as 0. 0xFFF9 has many bits set but neither 2
    // nor 4, so it also writes like 0.
    const Case cases[] = {
        {2, "<r a=\"1\"><c>t</c><!--k--><?p d?></r>\n\n"},
        {4, "<?xml version=\"1.0\"?>\n<r a=\"1\">\n\t<c>t</c>\n\t<!--k-->\n\t<?p d?>\n</r>\n\n"},
        {6, "<r a=\"1\">\n\t<c>t</c>\n\t<!--k-->\n\t<?p d?>\n</r>\n\n"},
        {0, "<?xml version=\"1.0\"?>\n<r a=\"1\"><c>t</c><!--k--><?p d?></r>\n\n"},
        {0x10002, "<r a=\"1\"><c>t</c><!--k--><?p d?></r>\n\n"},
        {0x10000, "<?xml version=\"1.0\"?>\n<r a=\"1\"><c>t</c><!--k--><?p d?></r>\n\n"},
        {0xFFF9, "<?xml version=\"1.0\"?>\n<r a=\"1\"><c>t</c><!--k--><?p d?></r>\n\n"},
    };
    LoadedDocument d(kSample);
    Writer writer;
    // Set once before the loop, because the line end setting survives the setFormat calls that
    // follow.
    ASSERT_EQ(setNewLine(writer.handle, "LF"), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(setFormat(writer.handle, c.format), 1);
        EXPECT_EQ(writer.write(d.document), c.expected);
    }
}

TEST(WriterSettings, NewLineNames) {
    LoadedDocument d("<r/>");
    Writer writer;
    setFormat(writer.handle, 2);
    struct Case {
        const char* name;
        bool accepted;
        const char* expected;  // after the call
    };
    // The order of the cases matters, since a refused name returns 0 and leaves the earlier
    // setting in force: "CRLF" after "LF" still writes \n, and "lf" after "CR" still writes \r.
    // Names are matched exactly, with case and spaces counted, and the empty name brings back
    // CRLF.
    const Case cases[] = {
        {"LF", true, "<r/>\n\n"},        {"CRLF", false, "<r/>\n\n"}, {"cr", false, "<r/>\n\n"},
        {"CR", true, "<r/>\r\r"},        {"lf", false, "<r/>\r\r"},   {" LF", false, "<r/>\r\r"},
        {"CR-LF", true, "<r/>\r\n\r\n"}, {"LF", true, "<r/>\n\n"},    {"", true, "<r/>\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(setNewLine(writer.handle, c.name), c.accepted ? 1 : 0);
        EXPECT_EQ(writer.write(d.document), c.expected);
    }
}

TEST(WriterSettings, Encodings) {
    // U+00E9 and U+20AC in a loaded (UTF-8) tree.
    LoadedDocument d("<r>\xC3\xA9\xE2\x82\xAC</r>");
    Writer writer;
    setNewLine(writer.handle, "LF");
    struct Case {
        const char* encoding;
        std::string expected;
    };
    // The name goes into the declaration just as it was given, case included. ISO-8859-1 holds
    // U+00E9 as the byte E9 but not U+20AC, which becomes &#8364; (0x20AC is 8364). For
    // windows-1252 both characters are expected as references. An empty name removes the encoding
    // from the declaration and writes UTF-8.
    const Case cases[] = {
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r>\xE9&#8364;</r>\n\n"},
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\xC3\xA9\xE2\x82\xAC</r>\n\n"},
        {"utf-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>\xC3\xA9\xE2\x82\xAC</r>\n\n"},
        {"iso-8859-1", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<r>\xE9&#8364;</r>\n\n"},
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>&#233;&#8364;</r>\n\n"},
        {"", "<?xml version=\"1.0\"?>\n<r>\xC3\xA9\xE2\x82\xAC</r>\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        EXPECT_EQ(setEncoding(writer.handle, c.encoding), 1);
        EXPECT_EQ(writer.write(d.document), c.expected);
        // None of these encodings puts zero bytes into this text, so the returned string and the
        // file must agree byte for byte.
        EXPECT_EQ(writeToFile(writer, d.document), c.expected);
    }
}

TEST(WriterSettings, Utf16HasAByteOrderMarkAndZeroBytes) {
    LoadedDocument d("<r/>");
    Writer writer;
    setFormat(writer.handle, 2);
    setNewLine(writer.handle, "LF");
    setEncoding(writer.handle, "UTF-16");
    // The text result stops at the first zero byte; the file holds everything.
    EXPECT_EQ(writer.write(d.document), "\xFE\xFF");
    // The length is given because a plain C string would end at the first zero. It is 2 bytes of
    // byte order mark plus six characters of 2 bytes each, high byte first: <, r, /, > and two
    // line feeds, 14 in all.
    const std::string bytes("\xFE\xFF\0<\0r\0/\0>\0\n\0\n", 14);
    EXPECT_EQ(writeToFile(writer, d.document), bytes);
}

TEST(WriterSettings, IsoFlagTellsWhatTheTreeHolds) {
    NewDocument d;
    void* text = createTextNode(d.document, "\xE9");  // ISO-8859-1 bytes put in by the host
    appendChild(d.root, text);
    // This gives up the test's own handle; the tree still holds the node, as the writes below
    // show.
    release(text);
    Writer writer;
    setFormat(writer.handle, 2);
    setNewLine(writer.handle, "LF");
    struct Case {
        const char* encoding;
        int32_t flag;
        const char* expected;
    };
    // With flag 1 the byte E9 in the tree is read as U+00E9, so UTF-8 output holds C3 A9 and
    // ISO-8859-1 output holds E9 again. Just the low byte of the flag counts, so 0x100 acts as 0.
    const Case cases[] = {
        {"UTF-8", 1, "<root>\xC3\xA9</root>\n\n"},
        {"UTF-8", 0x100, "<null>"},  // low byte zero: the tree is UTF-8, and E9 alone is none
        {"ISO-8859-1", 1, "<root>\xE9</root>\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        EXPECT_EQ(setEncoding2(writer.handle, c.encoding, c.flag), 1);
        EXPECT_EQ(writer.write(d.document), c.expected);
    }
    // setEncoding keeps the flag.
    setEncoding2(writer.handle, "UTF-8", 1);
    // Were the flag reset to 0 here, the lone E9 would be read as broken UTF-8 and the write would
    // fail like the second case above.
    setEncoding(writer.handle, "UTF-8");
    EXPECT_EQ(writer.write(d.document), "<root>\xC3\xA9</root>\n\n");
}

TEST(WriterFragments, NodesOtherThanDocuments) {
    LoadedDocument d("<!DOCTYPE r [<!ENTITY e 'x'>]><r a='1'><c>t</c></r>");
    void* root = getDocumentElement(d.document);
    void* reference = createEntityReference(d.document, "e");
    void* fragment = createDocumentFragment(d.document);
    void* one = createElement(d.document, "x");
    void* two = createComment(d.document, "y");
    // The fragment keeps both nodes alive after their handles are released below; it is never put
    // into the tree, so the test must release it at the end.
    appendChild(fragment, one);
    appendChild(fragment, two);
    release(one);
    release(two);
    Writer writer;
    setNewLine(writer.handle, "LF");
    setFormat(writer.handle, 1);  // asks for a declaration: fragments never get one
    struct Case {
        const char* label;
        void* node;
        const char* expected;
    };
    // An element or text node writes itself and one line end. An attribute, an entity reference
    // and a document type give nothing but that line end, yet the call still succeeds. A fragment
    // writes its children one after the other with no markup of its own.
    const Case cases[] = {
        {"element", root, "<r a=\"1\"><c>t</c></r>\n"},
        {"child", getFirstChild(root), "<c>t</c>\n"},
        {"text", getFirstChild(getFirstChild(root)), "t\n"},
        {"attribute", getAttributeNode(root, "a"), "\n"},
        {"entityReference", reference, "\n"},
        {"doctype", getDoctype(d.document), "\n"},
        {"fragment", fragment, "<x/><!--y-->\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(writer.write(c.node), c.expected);
    }
    setFormat(writer.handle, 4);
    // With indentation on, a nested element written alone still starts on a new line with one tab,
    // as it would inside its parent.
    EXPECT_EQ(writer.write(getFirstChild(root)), "\n\t<c>t</c>\n");
    setEncoding(writer.handle, "UTF-16");
    // Even an attribute, which writes no text, gets the byte order mark and a two-byte line end.
    // The explicit length 4 keeps the zero byte in the expected string.
    EXPECT_EQ(writeToFile(writer, getAttributeNode(root, "a")), std::string("\xFE\xFF\0\n", 4));
    release(fragment);
    release(reference);
}

TEST(WriterResult, OverwrittenByTheNextCallKeptByAFailure) {
    LoadedDocument d("<r><c/></r>");
    Writer writer;
    setFormat(writer.handle, 2);
    void* root = getDocumentElement(d.document);
    const char* first = writeNode(writer.handle, root);
    ASSERT_NE(first, nullptr);
    // The text is copied because the next successful call may overwrite the memory that first
    // points to.
    const std::string firstText = first;
    // Where the text lies is the thread's business (two strings take turns once the texts
    // outgrow a string's own room): only the latest result is promised.
    const char* second = writeNode(writer.handle, getFirstChild(root));
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second, "<c/>\r\n");
    EXPECT_NE(firstText, second);
    void* bad = createTextNode(d.document, "a\x01");
    EXPECT_EQ(writeNode(writer.handle, bad), nullptr);  // a control character cannot be written
    // A null node counts as a failed write too. Neither failure may disturb the last good result,
    // which is read again through the old pointer below.
    EXPECT_EQ(writeNode(writer.handle, nullptr), nullptr);
    EXPECT_STREQ(second, "<c/>\r\n");
    release(bad);
}

// Texts too long for a string's own room, written in turn: each call's text is whole, and a
// failing call between them keeps the last one where it was.
TEST(WriterResult, LongTextsReplacedWholeAndKeptByAFailure) {
    std::string xml = "<r>";
    // Each element takes at least 13 characters, as "<c>text 0</c>" does, so 2000 of them make at
    // least 26000 and pass the size check below with room to spare.
    for (int i = 0; i < 2000; ++i)
        xml += "<c>text " + std::to_string(i) + "</c>";
    xml += "</r>";
    LoadedDocument d(xml.c_str());
    Writer writer;
    void* root = getDocumentElement(d.document);
    const std::string whole = writer.write(root);
    const std::string part = writer.write(getFirstChild(root));
    ASSERT_GT(whole.size(), 20000u);
    void* bad = createTextNode(d.document, "a\x01");
    // The order covers a long text followed by a short one, a short one followed by a long one,
    // and two long ones in a row.
    for (void* node : {root, getFirstChild(root), root, root}) {
        const char* written = writeNode(writer.handle, node);
        ASSERT_NE(written, nullptr);
        const std::string expected = node == root ? whole : part;
        EXPECT_EQ(written, expected);
        EXPECT_EQ(writeNode(writer.handle, bad), nullptr);
        // The same pointer is read once more after the failed call, so the text must be unchanged
        // and its memory must not have been freed or moved.
        EXPECT_EQ(written, expected);
    }
    release(bad);
}

TEST(WriterFiles, FileGetsExactlyTheBytes) {
    LoadedDocument d(kSample);
    Writer writer;
    const std::string path = dataFile("exact.xml");
    // The old content is far longer than the new output, so any bytes left from it would show up
    // in the comparison.
    writeFile(path, std::string(10000, 'x'));  // emptied first
    ASSERT_EQ(writeNode2(writer.handle, path.c_str(), d.document), 1);
    EXPECT_EQ(readFile(path), writer.write(d.document));
    // Missing directories are not created, so the call returns 0; an empty path gives 0 as well.
    EXPECT_EQ(writeNode2(writer.handle, dataFile("no/such/dir/out.xml").c_str(), d.document), 0);
    EXPECT_EQ(writeNode2(writer.handle, "", d.document), 0);
}

// A device that refuses every write: the bytes never reach it, so the write is no success.
TEST(WriterFiles, FailedWriteIsReported) {
    // On Linux this device can be opened, but each write to it fails for lack of space. Other
    // systems may not have it, hence the skip.
    if (!std::ifstream("/dev/full").good())
        GTEST_SKIP() << "no /dev/full here";
    LoadedDocument d(kSample);
    Writer writer;
    // Output this short may sit in a buffer until the file is flushed or closed, so an error that
    // appears that late must still reach the return value. The next line checks the same for a
    // single element.
    EXPECT_EQ(writeNode2(writer.handle, "/dev/full", d.document), 0);
    EXPECT_EQ(writeNode2(writer.handle, "/dev/full", getDocumentElement(d.document)), 0);
}

TEST(WriterFiles, ErrorKeepsWhatWasWritten) {
    NewDocument d;
    void* good = createElement(d.document, "ok");
    void* bad = createTextNode(d.document, "a\x02");
    appendChild(d.root, good);
    appendChild(d.root, bad);
    release(good);
    release(bad);
    Writer writer;
    setFormat(writer.handle, 2);
    const std::string path = dataFile("partial.xml");
    EXPECT_EQ(writeNode2(writer.handle, path.c_str(), d.document), 0);
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    // The text up to the bad character must be in the file, although the call returned 0; nothing
    // is promised about what follows.
    EXPECT_EQ(readFile(path).rfind("<root><ok/>a", 0), 0u) << readFile(path);
}

// Output that no parser would take back is refused instead of reported as written.
TEST(WriterRefusals, UnwritableMarkup) {
    NewDocument d;
    Writer writer;
    struct Case {
        const char* label;
        void* node;
    };
    // "--" or a closing "-" is not allowed in a comment, "?>" would end the processing instruction
    // early, and XML 1.0 has no way to write these control characters, not even as references.
    const Case cases[] = {
        {"commentDashes", createComment(d.document, "a--b")},
        {"commentEndsInDash", createComment(d.document, "a-")},
        {"commentControl", createComment(d.document, "a\x01")},
        {"piEnd", createProcessingInstruction(d.document, "t", "a?>b")},
        {"piControl", createProcessingInstruction(d.document, "t", "\x1F")},
        {"cdataControl", createCDATASection(d.document, "\x0B")},
        {"textControl", createTextNode(d.document, "\x1B")},
        {"attributeControl", createAttribute(d.document, "a")},
    };
    // The index must stay that of the attribute entry: createAttribute takes no value, so the
    // control character is put in afterwards.
    setValue(cases[7].node, "\x01");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Type 2 is an attribute, which is not a child of its element and so needs its own calls
        // to attach and detach it.
        const bool isAttribute = getNodeType(c.node) == 2;
        if (isAttribute)
            setAttributeNode(d.root, c.node);
        else
            appendChild(d.root, c.node);
        EXPECT_EQ(writeNode(writer.handle, d.document), nullptr);
        EXPECT_EQ(writeNode2(writer.handle, dataFile("refused.xml").c_str(), d.document), 0);
        if (isAttribute)
            removeAttributeNode(d.root, c.node);
        else
            removeChild(d.root, c.node);
        // Once the node is gone the same document writes again, which shows that the node caused
        // the refusal and that a failure leaves the writer usable. The node is released last,
        // through the handle the test has held all along.
        EXPECT_NE(writeNode(writer.handle, d.document), nullptr);
        release(c.node);
    }
}

TEST(Loading, FromFileAndText) {
    const std::string path = dataFile("load.xml");
    writeFile(path, "<?xml version='1.0'?><r a='1'>t<c/></r>");
    void* fromFile = CreateDocument(path.c_str(), 16);
    ASSERT_NE(fromFile, nullptr);
    // The caller holds the one reference, so the single release at the end gives up the document.
    EXPECT_EQ(countReferences(fromFile), 1);
    void* root = getDocumentElement(fromFile);
    EXPECT_STREQ(getTagName(root), "r");
    EXPECT_STREQ(getAttribute(root, "a"), "1");
    EXPECT_STREQ(getData(getFirstChild(root)), "t");
    // The document type of a loaded document has an empty name, so no DOCTYPE line is written.
    void* type = getDoctype(fromFile);
    if (type != nullptr) {
        EXPECT_STREQ(getName2(type), "");
    }
    LoadedDocument fromText("<r a='1'>t<c/></r>");
    Writer writer;
    // The file has a declaration and the text has none, yet both give the same output: the
    // declaration comes from the writer's settings, not from the source.
    EXPECT_EQ(writer.write(fromFile), writer.write(fromText.document));
    release(fromFile);
}

TEST(Loading, FailuresGiveNull) {
    const std::string path = dataFile("load-ok.xml");
    writeFile(path, "<r/>");
    struct Case {
        const char* label;
        void* document;
    };
    // The second argument must be positive and large enough for the names in the document. With 1,
    // "<a><b/></a>" fails on its second name and "<a x='1'/>" on its attribute name, while
    // "<a><a/></a>" below fits because the repeated name needs no further room. The lowest int is
    // spelled as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {"missingFile", CreateDocument(dataFile("missing.xml").c_str(), 16)},
        {"malformed", CreateDocument2("<a></b>", 16)},
        {"empty", CreateDocument2("", 16)},
        {"junk", CreateDocument2("<a/><b/>", 16)},
        {"poolZero", CreateDocument2("<a/>", 0)},
        {"poolNegative", CreateDocument2("<a/>", -5)},
        {"poolMin", CreateDocument2("<a/>", -2147483647 - 1)},
        {"fileZero", CreateDocument(path.c_str(), 0)},
        {"poolFull", CreateDocument2("<a><b/></a>", 1)},
        {"attributeFillsPool", CreateDocument2("<a x='1'/>", 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.document, nullptr);
        if (c.document != nullptr)
            release(c.document);
    }
    LoadedDocument fits("<a><a/></a>", 1);
    EXPECT_NE(fits.document, nullptr);
}

// Text from memory is read in segments; nothing may be lost or doubled where they meet, and
// an error far into the text is still found. The same text loaded from a file is the measure.
TEST(LoadFromMemory, LongTextReadsWhole) {
    std::string body;
    // Text lengths run from 0 to 96 and the numbers grow, so places where segments meet can fall
    // within tags, attribute values and text alike.
    for (int i = 0; body.size() < 100000; ++i)
        body += "<i n=\"" + std::to_string(i) + "\">" + std::string(i % 97, 'x') + "</i>";
    const std::string xml = "<r>" + body + "</r>";
    const std::string path = dataFile("LoadFromMemory.LongTextReadsWhole.xml");
    {
        // The inner block closes the stream, and so flushes it, before the file is loaded below.
        std::ofstream file(path, std::ios::binary);
        file << xml;
    }
    LoadedDocument fromMemory(xml.c_str());
    ASSERT_NE(fromMemory.document, nullptr);
    void* fromFile = CreateDocument(path.c_str(), 256);
    ASSERT_NE(fromFile, nullptr);
    Writer writer;
    const std::string expected = writer.write(fromFile);
    release(fromFile);
    // Without this check two equally short or failed results would compare as equal and pass.
    EXPECT_GT(expected.size(), 90000u);
    EXPECT_TRUE(writer.write(fromMemory.document) == expected);  // no dump of 100 KB

    // The stray end tag comes after more than 100000 bytes of well-formed text, so the error lies
    // near the very end.
    const std::string broken = "<r>" + body + "</i></r>";
    LoadedDocument bad(broken.c_str());
    EXPECT_EQ(bad.document, nullptr);
}

struct RoundTripCase {
    const char* label;
    const char* xml;
};

// The labels become part of the test names, so they must be unique and made of letters, digits or
// underscores.
const RoundTripCase kRoundTrips[] = {
    {"Plain", "<r a='1' b=\"&quot;&apos;&lt;&gt;&amp;\">text &amp; more<c/><d>x</d></r>"},
    {"Mixed", "<?xml version='1.0'?><!--top--><r><?pi data?><![CDATA[<raw>]]><!--in--></r>"},
    {"Namespaces", "<p:r xmlns:p='u' xmlns='d' p:a='1' b='2'><c xmlns:q='v' q:x='y'/></p:r>"},
    {"Unicode", "<r \xC3\xA9='\xE2\x82\xAC'>\xF0\x9F\x98\x80</r>"},
    {"Whitespace", "<r>\n  <c>  </c>\n</r>"},
    {"Notations", "<!DOCTYPE r [<!NOTATION n SYSTEM 'x'>]><r/>"},
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Indentation adds white-space text, so only unindented output is a fixed point.
TEST_P(RoundTrip, SecondWriteGivesTheSameBytes) {
    // Format 1 writes the declaration and 2 leaves it out; neither indents.
    for (int32_t format : {1, 2}) {
        SCOPED_TRACE(format);
        Writer writer;
        setFormat(writer.handle, format);
        LoadedDocument first(GetParam().xml);
        ASSERT_NE(first.document, nullptr);
        // The first output is the base for comparison, not the source text, because writing may
        // change the spelling, such as single quotes to double ones, without changing the content.
        const std::string once = writer.write(first.document);
        LoadedDocument second(once.c_str());
        ASSERT_NE(second.document, nullptr) << once;
        const std::string twice = writer.write(second.document);
        EXPECT_EQ(once, twice);
        LoadedDocument third(twice.c_str());
        EXPECT_EQ(writer.write(third.document), twice);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, RoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& c) { return std::string(c.param.label); });

namespace {

// What a reader sees of a tree: every element's and attribute's namespace URI, local name
// (the name itself for names made without a namespace) and value, and all text, CDATA and
// comment data, in document order. Namespace declarations are left out.
void describe(void* node, std::string& out) {
    // Gives "{uri}local", for example "{u}a" for p:a with p bound to u. The prefix is left out on
    // purpose, so a tree whose attribute has no prefix still matches its reloaded form, where the
    // writer had to add one.
    const auto name = [](void* n) {
        const std::string local = str(getLocalName(n));
        return "{" + str(getNamespaceURI(n)) + "}" + (local.empty() ? str(getNodeName(n)) : local);
    };
    switch (getNodeType(node)) {
    case 1: {
        out += "<" + name(node);
        void* map = getAttributes(node);
        std::vector<std::string> attributes;
        for (int32_t i = 0; i < getLength3(map); ++i) {
            void* a = item2(map, i);
            const std::string qualified = str(getNodeName(a));
            // The writer adds declarations that a built tree does not hold, so counting them would
            // make the tree and its reloaded copy differ.
            if (qualified == "xmlns" || qualified.rfind("xmlns:", 0) == 0)
                continue;
            attributes.push_back(" " + name(a) + "=" + str(getValue(a)));
        }
        // The attribute map is a handle of its own, released once the values have been copied into
        // strings.
        release(map);
        // Attribute order has no meaning in XML, so sorting keeps a different order from counting
        // as a difference.
        std::sort(attributes.begin(), attributes.end());
        for (const auto& a : attributes)
            out += a;
        out += ">";
        break;
    }
    // Text and CDATA get the same brackets, since a reader sees the same characters in both.
    case 3:
    case 4:
        out += "[" + str(getData(node)) + "]";
        break;
    case 8:
        out += "(" + str(getData(node)) + ")";
        break;
    default:
        break;
    }
    for (void* child = getFirstChild(node); child != nullptr; child = getNextSibling(child))
        describe(child, out);
}

std::string describe(void* document) {
    std::string out;
    // Starts at the root element, so a document type or comments outside it are left to the exact
    // byte comparison.
    describe(getDocumentElement(document), out);
    return out;
}

// Writes document without declaration and with LF line ends, checks the exact bytes, then
// loads them back and checks that a reader sees the same names, values and data.
void expectFaithful(void* document, const std::string& expectedBytes) {
    Writer writer;
    setFormat(writer.handle, 2);
    setNewLine(writer.handle, "LF");
    const std::string written = writer.write(document);
    EXPECT_EQ(written, expectedBytes);
    LoadedDocument reloaded(written.c_str());
    // A failed assertion leaves just this helper; the calling test goes on with its next check.
    ASSERT_NE(reloaded.document, nullptr) << written;
    EXPECT_EQ(describe(reloaded.document), describe(document));
}

}  // namespace

TEST(WriterNamespaces, PrefixedAttributeKeepsItsPrefix) {
    LoadedDocument d("<p:r xmlns:p='u' p:a='1'/>");
    expectFaithful(d.document, "<p:r xmlns:p=\"u\" p:a=\"1\"/>\n\n");
}

TEST(WriterNamespaces, UnprefixedNamespacedAttributeGetsAPrefix) {
    NewDocument plain("r", 16, "");
    // In XML an attribute without a prefix belongs to no namespace, so writing plain a="v" would
    // lose "u". The writer has to make up a prefix and declare it on the element.
    setAttributeNS(plain.root, "u", "a", "v");
    expectFaithful(plain.document, "<r xmlns:ns1=\"u\" ns1:a=\"v\"/>\n\n");

    NewDocument bound("p:r", 16, "u");  // the innermost prefix bound to the URI serves
    setAttributeNS(bound.root, "u", "a", "v");
    expectFaithful(bound.document, "<p:r xmlns:p=\"u\" p:a=\"v\"/>\n\n");

    NewDocument taken("ns1:r", 16, "w");  // ns1 is in use, so the next free one
    setAttributeNS(taken.root, "u", "a", "v");
    expectFaithful(taken.document, "<ns1:r xmlns:ns1=\"w\" xmlns:ns2=\"u\" ns2:a=\"v\"/>\n\n");

    NewDocument defaulted("r", 16, "u");  // never the default namespace for an attribute
    setAttributeNS(defaulted.root, "u", "a", "v");
    expectFaithful(defaulted.document, "<r xmlns=\"u\" xmlns:ns1=\"u\" ns1:a=\"v\"/>\n\n");
}

TEST(WriterNamespaces, ElementWithoutNamespaceUnderADefault) {
    LoadedDocument loaded("<r xmlns='u'><c xmlns=''><d/></c></r>");
    expectFaithful(loaded.document, "<r xmlns=\"u\"><c xmlns=\"\"><d/></c></r>\n\n");

    NewDocument built("r", 16, "u");
    // This tree holds no xmlns attributes, unlike the loaded one above, so the writer must work
    // out the declarations itself. It needs xmlns="" on c to leave the default "u", but not again
    // on d, which inherits it.
    void* c = createElementNS(built.document, "", "c");
    void* d = createElementNS(built.document, "", "d");
    appendChild(built.root, c);
    appendChild(c, d);
    release(d);
    release(c);
    expectFaithful(built.document, "<r xmlns=\"u\"><c xmlns=\"\"><d/></c></r>\n\n");
}

TEST(WriterNamespaces, AttributePrefixWhenTheDefaultHasTheSameURI) {
    LoadedDocument d("<r xmlns:p='u' xmlns='u' p:a='1'/>");
    void* attribute = getAttributeNodeNS(getDocumentElement(d.document), "u", "a");
    ASSERT_NE(attribute, nullptr);
    // Both p and the default are bound to "u", so the loader must keep the prefix from the source;
    // the bare name would put the attribute in no namespace when read back.
    EXPECT_STREQ(getName(attribute), "p:a");
    expectFaithful(d.document, "<r xmlns:p=\"u\" xmlns=\"u\" p:a=\"1\"/>\n\n");
}

TEST(WriterCharacters, WhiteSpaceThatAParserWouldChange) {
    NewDocument d;
    setAttribute(d.root, "t", "a\tb\nc\rd");
    void* text = createTextNode(d.document, "x\ry\tz\n");
    appendChild(d.root, text);
    release(text);
    // A parser turns a plain tab or line feed in an attribute value into a space, and a plain
    // carriage return in text into a line feed. Those are written as references, while a tab or
    // line feed in text survives and stays as it is.
    expectFaithful(d.document, "<root t=\"a&#9;b&#10;c&#13;d\">x&#13;y\tz\n</root>\n\n");
}

TEST(WriterCharacters, CdataEndInsideCdata) {
    NewDocument d;
    for (const char* data : {"x]]>y", "]]>", "]]]>>"}) {
        SCOPED_TRACE(data);
        void* section = createCDATASection(d.document, data);
        appendChild(d.root, section);
        const std::string split = [&] {
            std::string out;
            const std::string text = data;
            std::size_t from = 0;
            // Each "]]>" is cut after its brackets, so that ">" opens the next section and no
            // section holds the full end mark. For "x]]>y" the match is at 1: "x]]" closes the
            // first section, the search goes on from 3, and ">y" fills the second.
            for (std::size_t at; (at = text.find("]]>", from)) != std::string::npos; from = at + 2)
                out += text.substr(from, at + 2 - from) + "]]><![CDATA[";
            return out + text.substr(from);
        }();
        // The tree has one section and the output two, so the reloaded tree must give the data
        // back in one piece for the descriptions to match.
        expectFaithful(d.document, "<root><![CDATA[" + split + "]]></root>\n\n");
        removeChild(d.root, section);
        release(section);
    }
}

// A system literal is quoted with the quote it does not hold; one holding both, or a control
// byte in it or in the name, cannot be written at all, so the write fails instead of giving
// text that no parser reads.
TEST(UnwritableDoctype, RefusedInsteadOfWritten) {
    struct Case {
        const char* name;
        const char* systemId;
        const char* expected;  // null: refused
    };
    // Double quotes are the usual choice, and single ones are used when the literal holds a double
    // quote. A tab is allowed and written as it is. In the last case the control byte is in the
    // name, not in the literal.
    const Case cases[] = {
        {"r", "a'b", "<!DOCTYPE r SYSTEM \"a'b\">\n<r/>\n\n"},
        {"r", "a\"b", "<!DOCTYPE r SYSTEM 'a\"b'>\n<r/>\n\n"},
        {"r", "a\tb", "<!DOCTYPE r SYSTEM \"a\tb\">\n<r/>\n\n"},
        {"r", "a\"b'c", nullptr},
        {"r", "'\"", nullptr},
        {"r", "a\x01", nullptr},
        {"r\x1F", "s", nullptr},
    };
    void* implementation = CreateDOMImplementation();
    Writer writer;
    setNewLine(writer.handle, "LF");
    const std::string path = dataFile("doctype-line.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.systemId);
        void* type = createDocumentType(implementation, c.name, "", c.systemId);
        // The root is named "r" whatever name the document type has, so the bad name appears in
        // the DOCTYPE line alone and the write without that line can succeed.
        void* document = createDocument(implementation, "", "r", type, 8);
        const char* written = writeNode(writer.handle, document);
        if (c.expected == nullptr) {
            EXPECT_EQ(written, nullptr);
            EXPECT_EQ(writeNode2(writer.handle, path.c_str(), document), 0);
        } else {
            // The text has to be compared before the next successful write below, which may
            // overwrite it.
            EXPECT_EQ(str(written), std::string("<?xml version=\"1.0\"?>\n") + c.expected);
        }
        setFormat(writer.handle, 2);  // without the line, nothing stands in the way
        EXPECT_STREQ(writeNode(writer.handle, document), "<r/>\n\n");
        // The writer is shared by the cases, so the declaration and DOCTYPE line are turned on
        // again for the next one.
        setFormat(writer.handle, 1);
        release(document);
    }
    DestroyDOMImplementation(implementation);
}
