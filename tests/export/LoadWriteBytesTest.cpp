// Loading text and writing it back through the C interface, byte for byte: where indentation
// steps are taken or skipped, where line ends fall, how empty content is written, and that
// markup goes through the output encoding like text does.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

using exporttest::dataFile;
using exporttest::LoadedDocument;
using exporttest::NewDocument;
using exporttest::readFile;
using exporttest::Writer;

namespace {

// Each byte as the big-endian UTF-16 unit 00 xx.
std::string widened(const std::string& latin1) {
    std::string out;
    for (const char c : latin1) {
        out.push_back('\0');
        out.push_back(c);
    }
    return out;
}

// The file holds every byte, zero bytes of UTF-16 included; "<failed>" when the write failed.
std::string writtenBytes(const Writer& writer, void* node) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + ".xml";
    std::replace(name.begin(), name.end(), '/', '.');
    const std::string path = dataFile(name);
    if (writeNode2(writer.handle, path.c_str(), node) == 0)
        return "<failed>";
    return readFile(path);
}

struct LoadWriteCase {
    const char* label;
    const char* xml;
    int32_t format;
    const char* encoding;
    const char* newLine;
    std::string document;  // the whole document written
    std::string root;      // its root element alone, written as a fragment
};

class LoadWrite : public ::testing::TestWithParam<LoadWriteCase> {};

TEST_P(LoadWrite, ExactBytes) {
    const LoadWriteCase& c = GetParam();
    LoadedDocument d(c.xml);
    ASSERT_NE(d.document, nullptr);
    Writer writer;
    ASSERT_EQ(setFormat(writer.handle, c.format), 1);
    ASSERT_EQ(setEncoding(writer.handle, c.encoding), 1);
    ASSERT_EQ(setNewLine(writer.handle, c.newLine), 1);
    EXPECT_EQ(writtenBytes(writer, d.document), c.document);
    EXPECT_EQ(writtenBytes(writer, getDocumentElement(d.document)), c.root);
}

const char kDecl[] = "<?xml version=\"1.0\"?>\n";

const LoadWriteCase kCases[] = {
    // The declaration's line end stands for the first step; a comment clears the skip, so the
    // next node gets its line end; an instruction at the top ends its own line as well.
    {"IndentTopLevelCommentsAndInstructions", "<!--c--><?p d?><a><b/></a><!--e--><?q?>", 4, "",
     "LF", std::string(kDecl) + "<!--c-->\n<?p d?>\n\n<a>\n\t<b/>\n</a>\n\n<!--e-->\n<?q?>\n\n",
     "\n\t<a>\n\t\t<b/>\n\t</a>\n"},
    {"IndentWithoutDeclaration", "<!--c--><a><b/></a>", 6, "", "LF",
     "<!--c-->\n<a>\n\t<b/>\n</a>\n\n", "\n\t<a>\n\t\t<b/>\n\t</a>\n"},
    {"IndentWithoutDeclarationRootFirst", "<a><b/></a><?p?>", 6, "", "CR",
     "<a>\r\t<b/>\r</a>\r\r<?p?>\r\r", "\r\t<a>\r\t\t<b/>\r\t</a>\r"},
    // Text and CDATA skip the step of the next tag only; an instruction after text is written
    // without its step and leaves the skip in place for the tag after it.
    {"IndentSkippedAfterTextCDATAAndInstruction",
     "<a>t<b/><c/><![CDATA[x]]><d/><e/>u<?p?><f/><g/></a>", 4, "", "LF",
     std::string(kDecl) + "<a>t<b/>\n\t<c/><![CDATA[x]]><d/>\n\t<e/>u<?p?><f/>\n\t<g/>\n</a>\n\n",
     "\n\t<a>t<b/>\n\t\t<c/><![CDATA[x]]><d/>\n\t\t<e/>u<?p?><f/>\n\t\t<g/>\n\t</a>\n"},
    {"IndentEndTagAfterTextAndAfterChild", "<a><b>x</b><c><d/>y</c><e><f/></e></a>", 4, "", "LF",
     std::string(kDecl) +
         "<a>\n\t<b>x</b>\n\t<c>\n\t\t<d/>y</c>\n\t<e>\n\t\t<f/>\n\t</e>\n</a>\n\n",
     "\n\t<a>\n\t\t<b>x</b>\n\t\t<c>\n\t\t\t<d/>y</c>\n\t\t<e>\n\t\t\t<f/>\n\t\t</e>\n\t</a>\n"},
    {"IndentKeepsWhiteSpaceText", "<a>\n <b/>\n</a>", 6, "", "LF", "<a>\n <b/>\n</a>\n\n",
     "\n\t<a>\n <b/>\n</a>\n"},
    // Comments and instructions of the internal subset come before the root; the notation and
    // the empty document type give nothing.
    {"InternalSubsetCommentAndInstruction",
     "<!DOCTYPE r [<!--c--><?p x?><!NOTATION n SYSTEM 's'>]><r/>", 1, "", "LF",
     std::string(kDecl) + "<!--c--><?p x?>\n<r/>\n\n", "<r/>\n"},
    // Names, attribute values, comments, instructions and CDATA pass the transcoder too.
    {"ISOOutputTranscodesMarkup",
     "<\xC3\xA9 a='\xE2\x82\xAC\xC3\xA9'><!--\xC3\xA9--><?\xC3\xA9 \xC3\xA9?>"
     "<![CDATA[\xC3\xA9\xE2\x82\xAC]]></\xC3\xA9>",
     2, "ISO-8859-1", "LF",
     "<\xE9 a=\"&#8364;\xE9\"><!--\xE9--><?\xE9 \xE9?><![CDATA[\xE9]]>&#8364;</\xE9>\n\n",
     "<\xE9 a=\"&#8364;\xE9\"><!--\xE9--><?\xE9 \xE9?><![CDATA[\xE9]]>&#8364;</\xE9>\n"},
    {"UTF16OutputTranscodesMarkup", "<\xC3\xA9 a='\xC3\xA9'><!--\xC3\xA9--><?\xC3\xA9?></\xC3\xA9>",
     2, "UTF-16", "LF", "\xFE\xFF" + widened("<\xE9 a=\"\xE9\"><!--\xE9--><?\xE9?></\xE9>\n\n"),
     "\xFE\xFF" + widened("<\xE9 a=\"\xE9\"><!--\xE9--><?\xE9?></\xE9>\n")},
    {"UTF16IndentWidensTabsAndLineEnds", "<a><b/></a>", 4, "UTF-16", "CR-LF",
     "\xFE\xFF" +
         widened("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<a>\r\n\t<b/>\r\n</a>\r\n\r\n"),
     "\xFE\xFF" + widened("\r\n\t<a>\r\n\t\t<b/>\r\n\t</a>\r\n")},
};

INSTANTIATE_TEST_SUITE_P(Documents, LoadWrite, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Content that replays as nothing gives the empty-element tag; content that replays as an
// event, even an empty one, gives a start tag and an end tag.
TEST(EmptyContent, TagFormByWhatTheChildrenReplay) {
    NewDocument d("r");
    struct Child {
        const char* element;
        void* content;
    };
    const Child children[] = {
        {"text", createTextNode(d.document, "")},
        {"cdata", createCDATASection(d.document, "")},
        {"reference", createEntityReference(d.document, "e")},
        {"comment", createComment(d.document, "")},
        {"instruction", createProcessingInstruction(d.document, "t", "")},
        {"none", nullptr},
    };
    for (const Child& child : children) {
        void* element = createElement(d.document, child.element);
        if (child.content != nullptr) {
            appendChild(element, child.content);
            release(child.content);
        }
        appendChild(d.root, element);
        release(element);
    }
    Writer writer;
    setNewLine(writer.handle, "LF");
    setFormat(writer.handle, 2);
    EXPECT_EQ(writtenBytes(writer, d.document),
              "<r><text></text><cdata><![CDATA[]]></cdata><reference/><comment><!----></comment>"
              "<instruction><?t?></instruction><none/></r>\n\n");
    setFormat(writer.handle, 6);
    EXPECT_EQ(writtenBytes(writer, d.document),
              "<r>\n\t<text></text>\n\t<cdata><![CDATA[]]></cdata>\n\t<reference/>\n"
              "\t<comment>\n\t\t<!---->\n\t</comment>\n\t<instruction>\n\t\t<?t?>\n"
              "\t</instruction>\n\t<none/>\n</r>\n\n");
}

// Element trees a host builds, written alone: the names and declarations of their tags.
struct BuiltCase {
    const char* label;
    void* (*build)(void* document);  // returns a new element
    const char* expected;            // null: the write fails
};

// Appends a new element to parent and returns it, borrowed.
void* child(void* document, void* parent, const char* uri, const char* qName) {
    void* element =
        uri == nullptr ? createElement(document, qName) : createElementNS(document, uri, qName);
    appendChild(parent, element);
    release(element);
    return element;
}

const char kXMLNamespace[] = "http://www.w3.org/XML/1998/namespace";
const char kXMLNSNamespace[] = "http://www.w3.org/2000/xmlns/";

const BuiltCase kBuilt[] = {
    {"ChildrenShareTheDeclaration",
     [](void* d) {
         void* e = createElementNS(d, "u", "p:e");
         child(d, child(d, e, "u", "p:c"), "u", "p:g");
         return e;
     },
     "<p:e xmlns:p=\"u\"><p:c><p:g/></p:c></p:e>\n"},
    {"UnprefixedChildTakesThePrefixInScope",
     [](void* d) {
         void* e = createElementNS(d, "u", "p:e");
         child(d, e, "u", "c");
         return e;
     },
     "<p:e xmlns:p=\"u\"><p:c/></p:e>\n"},
    {"ShadowedPrefixDeclaredAgain",
     [](void* d) {
         void* e = createElementNS(d, "v", "q:o");
         void* m = child(d, e, "x", "q:m");
         void* r = child(d, m, "", "r");
         setAttributeNS(r, "v", "a", "1");
         child(d, m, "v", "q:b");
         return e;
     },
     "<q:o xmlns:q=\"v\"><q:m xmlns:q=\"x\"><r xmlns:ns1=\"v\" ns1:a=\"1\"/>"
     "<q:b xmlns:q=\"v\"/></q:m></q:o>\n"},
    {"AttributeOwnPrefixOverOuterBinding",
     [](void* d) {
         void* e = createElementNS(d, "u", "p:o");
         setAttributeNS(child(d, e, "", "r"), "v", "p:a", "1");
         return e;
     },
     "<p:o xmlns:p=\"u\"><r xmlns:p=\"v\" p:a=\"1\"/></p:o>\n"},
    {"XmlAttributesNeedNoDeclaration",
     [](void* d) {
         void* e = createElementNS(d, "", "r");
         setAttributeNS(e, kXMLNamespace, "xml:lang", "en");
         setAttributeNS(e, kXMLNamespace, "space", "preserve");
         return e;
     },
     "<r xml:lang=\"en\" xml:space=\"preserve\"/>\n"},
    {"EndTagAsTheStartTagSpelledIt",
     [](void* d) {
         void* e = createElementNS(d, "u", "z:e");
         setAttributeNS(e, "u", "a:b", "1");
         void* text = createTextNode(d, "x");
         appendChild(e, text);
         release(text);
         return e;
     },
     "<z:e xmlns:z=\"u\" xmlns:a=\"u\" a:b=\"1\">x</z:e>\n"},
    {"DeclarationAttributesAreBindings",
     [](void* d) {
         void* e = createElementNS(d, "u", "p:e");
         setAttribute(e, "xmlns:p", "u");
         setAttributeNS(e, kXMLNSNamespace, "xmlns:q", "v");
         child(d, e, "v", "q:c");
         return e;
     },
     "<p:e xmlns:p=\"u\" xmlns:q=\"v\"><q:c/></p:e>\n"},
    {"PlainNamesAsGiven",
     [](void* d) {
         void* e = createElement(d, "p:e");
         setAttribute(e, "xmlns:p", "u");
         setAttribute(e, "p:a", "1");
         child(d, e, nullptr, "p:c");
         return e;
     },
     "<p:e xmlns:p=\"u\" p:a=\"1\"><p:c/></p:e>\n"},
    {"NamespaceNameEscaped",
     [](void* d) { return createElementNS(d, "http://x/?a=1&b=<\"2\">", "p:e"); },
     "<p:e xmlns:p=\"http://x/?a=1&amp;b=&lt;&quot;2&quot;&gt;\"/>\n"},
    {"EmptyTagNameRefused", [](void* d) { return createElement(d, ""); }, nullptr},
    {"EmptyNameInNamespaceRefused", [](void* d) { return createElementNS(d, "u", ""); }, nullptr},
};

class BuiltTree : public ::testing::TestWithParam<BuiltCase> {};

TEST_P(BuiltTree, WrittenAlone) {
    NewDocument d;
    void* element = GetParam().build(d.document);
    ASSERT_NE(element, nullptr);
    Writer writer;
    setNewLine(writer.handle, "LF");
    const char* written = writeNode(writer.handle, element);
    if (GetParam().expected == nullptr)
        EXPECT_EQ(written, nullptr) << written;
    else
        EXPECT_STREQ(written, GetParam().expected);
    release(element);
}

INSTANTIATE_TEST_SUITE_P(Namespaces, BuiltTree, ::testing::ValuesIn(kBuilt),
                         [](const auto& info) { return std::string(info.param.label); });

// Texts split inside a UTF-8 sequence are written one after the other, so the output encoding
// sees the whole character.
TEST(SplitCharacter, CompletedAcrossTextNodes) {
    LoadedDocument d("<r>a\xE2\x82\xAC"
                     "b</r>");
    void* text = getFirstChild(getDocumentElement(d.document));
    void* second = splitText(text, 2);  // "a\xE2" and "\x82\xAC" "b"
    ASSERT_NE(second, nullptr);
    release(second);  // the tree keeps its own reference
    Writer writer;
    setNewLine(writer.handle, "LF");
    setFormat(writer.handle, 2);
    const struct {
        const char* encoding;
        std::string expected;
    } cases[] = {
        {"UTF-16", "\xFE\xFF" + widened("<r>a") + "\x20\xAC" + widened("b</r>\n\n")},
        {"ISO-8859-1", "<r>a&#8364;b</r>\n\n"},
        {"UTF-8", "<r>a\xE2\x82\xAC"
                  "b</r>\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        setEncoding(writer.handle, c.encoding);
        EXPECT_EQ(writtenBytes(writer, d.document), c.expected);
    }
}

// The DOCTYPE line carries the system identifier only, empty or not.
TEST(DoctypeLine, SystemIdentifierAlwaysWritten) {
    struct Case {
        const char* publicId;
        const char* systemId;
        const char* line;
    };
    const Case cases[] = {
        {"", "", "<!DOCTYPE r SYSTEM \"\">\n"},
        {"pub", "", "<!DOCTYPE r SYSTEM \"\">\n"},
        {"pub", "s.dtd", "<!DOCTYPE r SYSTEM \"s.dtd\">\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.publicId) + "|" + c.systemId);
        void* implementation = CreateDOMImplementation();
        void* type = createDocumentType(implementation, "r", c.publicId, c.systemId);
        void* document = createDocument(implementation, "", "r", type, 8);
        Writer writer;
        setNewLine(writer.handle, "LF");
        setFormat(writer.handle, 4);
        EXPECT_EQ(writtenBytes(writer, document), std::string(kDecl) + c.line + "<r/>\n\n");
        release(document);
        DestroyDOMImplementation(implementation);
    }
}

}  // namespace
