// Namespace declarations and prefixes of a loaded document as a host sees them and as they are
// written back: where the document had them, in its order, used or not, in every output
// encoding; the host's own names still get what they need.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

using exporttest::dataFile;
using exporttest::LoadedDocument;
using exporttest::readFile;
using exporttest::str;
using exporttest::Writer;

namespace {

const char* const kReadableEncodings[] = {"UTF-8", "", "UTF-16", "ISO-8859-1", "US-ASCII",
                                          "utf-16"};

void* append(void* parent, void* child) {
    appendChild(parent, child);
    release(child);
    return child;
}

// The bytes of node written without declaration, with LF line ends, in UTF-8.
std::string written(void* node) {
    Writer writer;
    setFormat(writer.handle, 2);
    setNewLine(writer.handle, "LF");
    return writer.write(node);
}

// Writes document in encoding to a file and loads it again (null when either fails).
void* throughFile(void* document, const char* encoding, const std::string& tag) {
    Writer writer;
    setNewLine(writer.handle, "LF");
    setEncoding(writer.handle, encoding);
    const std::string path =
        dataFile("NamespaceDeclarations." + tag + "." + (*encoding ? encoding : "none") + ".xml");
    if (writeNode2(writer.handle, path.c_str(), document) == 0)
        return nullptr;
    return CreateDocument(path.c_str(), 256);
}

struct RoundTrip {
    const char* label;
    const char* xml;
    const char* expected;  // the first write, in UTF-8
};

const RoundTrip kRoundTrips[] = {
    // The prefix t appears only in a value, which no name of the tree shows.
    {"PrefixUsedOnlyInAValue",
     "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:t='urn:t'>"
     "<xs:element name='e' type='t:T'/></xs:schema>",
     "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:t=\"urn:t\">"
     "<xs:element name=\"e\" type=\"t:T\"/></xs:schema>\n\n"},
    {"DeclaredOnceOnTheRoot",
     "<r xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title>a</dc:title>"
     "<dc:title>b</dc:title></r>",
     "<r xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>a</dc:title>"
     "<dc:title>b</dc:title></r>\n\n"},
    {"TwoPrefixesOneURI",
     "<foo xmlns:a=\"http://z0\" xmlns:b=\"http://z0\" a:att1=\"v\" xmlns=\"http://z0\"/>",
     "<foo xmlns:a=\"http://z0\" xmlns:b=\"http://z0\" xmlns=\"http://z0\" a:att1=\"v\"/>\n\n"},
    {"PrefixAndDefaultForOneURI", "<p:a xmlns:p='u' xmlns='u'><b/><p:c/></p:a>",
     "<p:a xmlns:p=\"u\" xmlns=\"u\"><b/><p:c/></p:a>\n\n"},
    {"DefaultFirstThenPrefix", "<a xmlns='u' xmlns:p='u'><p:b/><c p:x='1'/></a>",
     "<a xmlns=\"u\" xmlns:p=\"u\"><p:b/><c p:x=\"1\"/></a>\n\n"},
    {"RepeatedOnAChild", "<p:a xmlns:p='u'><p:b xmlns:p='u'/></p:a>",
     "<p:a xmlns:p=\"u\"><p:b xmlns:p=\"u\"/></p:a>\n\n"},
    {"RebindingAndUndeclaring",
     "<p:a xmlns:p='u' xmlns='d'><p:b xmlns:p='v'><c xmlns=''/></p:b><e/></p:a>",
     "<p:a xmlns:p=\"u\" xmlns=\"d\"><p:b xmlns:p=\"v\"><c xmlns=\"\"/></p:b><e/></p:a>\n\n"},
    {"UnusedOnAnInnerElement", "<r><s xmlns:x='urn:x' xmlns:y='urn:y'>t</s></r>",
     "<r><s xmlns:x=\"urn:x\" xmlns:y=\"urn:y\">t</s></r>\n\n"},
    {"XmlPrefixNeedsNone", "<r xml:lang='en' xmlns:q='urn:q'/>",
     "<r xmlns:q=\"urn:q\" xml:lang=\"en\"/>\n\n"},
    // References stand for what ISO-8859-1 and US-ASCII cannot hold.
    {"CharactersInTheURI", "<r xmlns:e='urn:\xE2\x82\xAC\xC3\xA9&amp;&lt;\"'/>",
     "<r xmlns:e=\"urn:\xE2\x82\xAC\xC3\xA9&amp;&lt;&quot;\"/>\n\n"},
};

class NamespaceRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(NamespaceRoundTrip, WritesBackAsLoadedAndTheSameAgain) {
    LoadedDocument d(GetParam().xml);
    ASSERT_NE(d.document, nullptr);
    const std::string first = written(d.document);
    EXPECT_EQ(first, GetParam().expected);
    LoadedDocument again(first.c_str());
    ASSERT_NE(again.document, nullptr) << first;
    EXPECT_EQ(written(again.document), first);
    for (const char* encoding : kReadableEncodings) {
        SCOPED_TRACE(*encoding ? encoding : "(none)");
        void* reloaded = throughFile(d.document, encoding, GetParam().label);
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(written(reloaded), first);
        release(reloaded);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, NamespaceRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& c) { return std::string(c.param.label); });

TEST(NamespaceDeclarations, StayOutOfTheAttributesTheHostSees) {
    LoadedDocument d("<r xmlns:a='u' xmlns='v' a:x='1' y='2'><a:c/></r>");
    void* root = getDocumentElement(d.document);
    void* attributes = getAttributes(root);
    EXPECT_EQ(getLength3(attributes), 2);
    release(attributes);
    EXPECT_EQ(hasAttribute(root, "xmlns:a"), 0);
    EXPECT_EQ(hasAttribute(root, "xmlns"), 0);
    EXPECT_EQ(str(getAttribute(root, "a:x")), "1");
    EXPECT_EQ(str(getNodeName(root)), "r");
    EXPECT_EQ(str(getNamespaceURI(root)), "v");
    EXPECT_EQ(str(getNodeName(getFirstChild(root))), "a:c");
}

// Prefixes are the ones written, also where another prefix or the default namespace names the
// same URI.
TEST(NamespaceDeclarations, NamesKeepThePrefixTheyWereWrittenWith) {
    LoadedDocument d("<q:a xmlns:q='u' xmlns:b='u' xmlns='u' b:x='1' q:y='2'><c/><b:d/></q:a>");
    void* root = getDocumentElement(d.document);
    EXPECT_EQ(str(getNodeName(root)), "q:a");
    EXPECT_EQ(str(getPrefix(root)), "q");
    EXPECT_EQ(str(getName(getAttributeNodeNS(root, "u", "x"))), "b:x");
    EXPECT_EQ(str(getName(getAttributeNodeNS(root, "u", "y"))), "q:y");
    EXPECT_EQ(str(getNodeName(getFirstChild(root))), "c");
    EXPECT_EQ(str(getNodeName(getLastChild(root))), "b:d");
}

// What the host adds gets the declarations it needs; what is in scope already serves it.
TEST(NamespaceDeclarations, HostNamesStillGetWhatTheyNeed) {
    LoadedDocument d("<r xmlns:p='u' xmlns:t='urn:t'><p:c/></r>");
    void* root = getDocumentElement(d.document);
    void* c = getFirstChild(root);
    append(c, createElementNS(d.document, "u", "p:in"));           // bound already
    append(c, createElementNS(d.document, "urn:new", "n:e"));      // a new namespace
    append(c, createElementNS(d.document, "u", "q:other"));        // another prefix for u
    append(root, createElementNS(d.document, "urn:t", "t:moved"));  // bound above
    setAttributeNS(c, "urn:new", "n:a", "1");
    // Replacing the loaded element by a new one of another name: its children still resolve.
    void* renamed = createElementNS(d.document, "urn:v", "v:c");
    while (void* child = getFirstChild(c)) {
        removeChild(c, child);
        appendChild(renamed, child);
    }
    replaceChild(root, renamed, c);
    release(renamed);
    const std::string out = written(d.document);
    EXPECT_EQ(out,
              "<r xmlns:p=\"u\" xmlns:t=\"urn:t\"><v:c xmlns:v=\"urn:v\"><p:in/>"
              "<n:e xmlns:n=\"urn:new\"/><q:other xmlns:q=\"u\"/></v:c><t:moved/></r>\n\n");
    LoadedDocument again(out.c_str());
    ASSERT_NE(again.document, nullptr);
    EXPECT_EQ(written(again.document), out);
}

// A host attribute whose prefix a kept declaration binds elsewhere takes another prefix: the
// declaration may serve values and names below. A host xmlns attribute for a kept prefix is
// written in its place; one that contradicts the element's own name gives way to it.
TEST(NamespaceDeclarations, KeptDeclarationsAndHostDeclaringAttributes) {
    struct Case {
        const char* label;
        const char* xml;
        const char* attribute;  // set on the root with value
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"contradicting the element's name", "<p:e xmlns:q='v' xmlns:p='u'/>", "xmlns:p",
         "urn:other", "<p:e xmlns:q=\"v\" xmlns:p=\"u\"/>\n\n"},
        {"agreeing with the element's name", "<p:e xmlns:p='u'/>", "xmlns:p", "u",
         "<p:e xmlns:p=\"u\"/>\n\n"},
        {"rebinding another prefix", "<p:e xmlns:p='u' xmlns:q='v'/>", "xmlns:q", "w",
         "<p:e xmlns:p=\"u\" xmlns:q=\"w\"/>\n\n"},
        {"rebinding the default namespace", "<e xmlns='u'/>", "xmlns", "v",
         "<e xmlns=\"u\"/>\n\n"},
        {"moving the default away from a name without a prefix", "<p:e xmlns:p='u' xmlns='d'/>",
         "xmlns", "w", "<p:e xmlns:p=\"u\" xmlns=\"w\"/>\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoadedDocument d(c.xml);
        setAttribute(getDocumentElement(d.document), c.attribute, c.value);
        const std::string out = written(d.document);
        EXPECT_EQ(out, c.expected);
        EXPECT_NE(LoadedDocument(out.c_str()).document, nullptr) << out;
    }

    LoadedDocument d("<r xmlns:p='u'><p:c/></r>");
    setAttributeNS(getDocumentElement(d.document), "urn:other", "p:x", "1");
    EXPECT_EQ(written(d.document),
              "<r xmlns:p=\"u\" xmlns:ns1=\"urn:other\" ns1:x=\"1\"><p:c/></r>\n\n");
}

// A copy is written as the original: a deep or shallow clone and an import keep the
// declarations; the original's ancestors' ones are declared where the copy needs them.
TEST(NamespaceDeclarations, ClonesAndImportsKeepThem) {
    LoadedDocument d("<r xmlns:a='urn:a'><s xmlns:t='urn:t' xmlns:b='urn:b'><b:x a:y='1'/></s></r>");
    void* s = getFirstChild(getDocumentElement(d.document));
    void* deep = cloneNode(s, 1);
    void* shallow = cloneNode(s, 0);
    EXPECT_EQ(written(deep),
              "<s xmlns:t=\"urn:t\" xmlns:b=\"urn:b\"><b:x xmlns:a=\"urn:a\" a:y=\"1\"/></s>\n");
    EXPECT_EQ(written(shallow), "<s xmlns:t=\"urn:t\" xmlns:b=\"urn:b\"/>\n");
    LoadedDocument other("<o/>");
    void* imported = importNode(other.document, s, 1);
    append(getDocumentElement(other.document), imported);
    EXPECT_EQ(written(other.document),
              "<o><s xmlns:t=\"urn:t\" xmlns:b=\"urn:b\"><b:x xmlns:a=\"urn:a\" a:y=\"1\"/></s>"
              "</o>\n\n");
    release(shallow);
    release(deep);
}

// Keeping declarations takes no entry of the name pool: a document needs as many entries as
// it has distinct names, however many declarations it has.
TEST(NamespaceDeclarations, TakeNoEntryOfTheNamePool) {
    std::string xml = "<r";
    for (int i = 0; i < 40; ++i)
        xml += " xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"";
    xml += "><c xmlns:q=\"urn:q\" xmlns=\"urn:d\"/></r>";
    LoadedDocument tight(xml.c_str(), 2);  // r and c
    ASSERT_NE(tight.document, nullptr);
    EXPECT_EQ(written(tight.document), xml + "\n\n");
    EXPECT_EQ(LoadedDocument(xml.c_str(), 1).document, nullptr);
}

// A prefix is a name, which no reference can stand for: where the encoding cannot hold it,
// the write fails rather than change it.
TEST(NamespaceDeclarations, PrefixTheEncodingCannotHoldFailsTheWrite) {
    LoadedDocument d("<r xmlns:\xCF\x80='urn:pi'/>");
    ASSERT_NE(d.document, nullptr);
    for (const char* encoding : {"UTF-8", "UTF-16"}) {
        void* reloaded = throughFile(d.document, encoding, "pi");
        ASSERT_NE(reloaded, nullptr) << encoding;
        EXPECT_EQ(written(reloaded), "<r xmlns:\xCF\x80=\"urn:pi\"/>\n\n");
        release(reloaded);
    }
    for (const char* encoding : {"ISO-8859-1", "US-ASCII"}) {
        Writer writer;
        setEncoding(writer.handle, encoding);
        EXPECT_EQ(writeNode(writer.handle, d.document), nullptr) << encoding;
    }
}

}  // namespace
