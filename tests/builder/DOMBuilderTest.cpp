// builder/DOMBuilderTest.cpp
#include "builder/DOMBuilder.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "dom/Attr.h"
#include "dom/CXMLException.h"
#include "dom/CharacterData.h"
#include "dom/Document.h"
#include "dom/DocumentType.h"
#include "dom/Element.h"
#include "dom/NamedNodeMap.h"
#include "sax/CEntityResolver.h"
#include "sax/CErrorHandler.h"
#include "sax/CInputSource.h"
#include "sax/CSAX2Parser.h"
#include "sax/CXMLParserBase.h"
#include "support/BuilderTree.h"
#include "support/SaxRecorder.h"

namespace Tessel::XML {
namespace {

using testing::buildFromText;
using testing::DocumentHolder;
using testing::picture;

// The default of true equals the builder's own initial value for this feature. The picture is a
// string made while the holder still has the document, so nothing in the result points into the
// tree.
std::string pictureOf(const std::string& xml, bool whiteSpaceInElementContent = true) {
    DOMBuilder builder;
    builder.setFeature("white-space-in-element-content", whiteSpaceInElementContent);
    const DocumentHolder document(buildFromText(builder, xml));
    return picture(document.document);
}

// In a picture, children stand in parentheses after their parent, text in quotes, and attributes
// in brackets after the element's name. The mark `?=` instead of `=` tells an attribute that came
// from a default in the DTD, as in `r[a=1 d?=dv]`.
struct TreeCase {
    const char* label;
    const char* xml;
    const char* tree;
};

// The rule behind these cases is that neighbouring pieces of the same kind become one node.
// References and entity text join the text around them, so `a&e;b` with e as `x<b/>y` gives "ax",
// b, "yb". Adjacent CDATA sections join as well, and an empty one leaves no node and does not
// split the text. Comments, instructions and non-empty CDATA sections do split it.
const TreeCase kMergedText[] = {
    {"ReferenceAndCDATA", "<r>a&amp;b<![CDATA[c]]>d</r>",
     "#document(r(\"a&b\" <![CDATA[c]]> \"d\"))"},
    {"AdjacentCDATASections", "<r><![CDATA[a]]><![CDATA[b]]></r>", "#document(r(<![CDATA[ab]]>))"},
    {"EmptyCDATABetweenText", "<r>a<![CDATA[]]>b</r>", "#document(r(\"ab\"))"},
    {"LineEnds", "<r>a\nb\r\nc\rd</r>", "#document(r(\"a\nb\nc\nd\"))"},
    {"CharacterReferences", "<r>&#65;-&#x42;&lt;</r>", "#document(r(\"A-B<\"))"},
    {"InternalEntity", "<!DOCTYPE r [<!ENTITY e 'x<b/>y'>]><r>a&e;b</r>",
     "#document(r(\"ax\" b \"yb\"))"},
    {"CommentSplitsText", "<r>a<!--c-->b</r>", "#document(r(\"a\" <!--c--> \"b\"))"},
    {"InstructionSplitsText", "<r>a<?p d?>b</r>", "#document(r(\"a\" <?p d?> \"b\"))"},
    {"TextCDATATextCDATA", "<r>a<![CDATA[b]]>c<![CDATA[d]]></r>",
     "#document(r(\"a\" <![CDATA[b]]> \"c\" <![CDATA[d]]>))"},
    {"EmptyComment", "<r><!----></r>", "#document(r(<!---->))"},
    {"AroundTheRoot", "<?xml version='1.0'?><!--a--><?p d?><r/><!--b-->",
     "#document(<!--a--> <?p d?> r <!--b-->)"},
    {"NotationsBeforeTheRoot",
     "<!DOCTYPE r [<!NOTATION n PUBLIC 'p' 's'><!NOTATION m SYSTEM 'x'>]><r/>",
     "#document(<!NOTATION n 'p' 's'> <!NOTATION m '' 'x'> r)"},
    {"DefaultedAttribute", "<!DOCTYPE r [<!ATTLIST r d CDATA 'dv' a CDATA 'av'>]><r a='1'/>",
     "#document(r[a=1 d?=dv])"},
};

class MergedText : public ::testing::TestWithParam<TreeCase> {};

TEST_P(MergedText, GivesTheTree) { EXPECT_EQ(pictureOf(GetParam().xml), GetParam().tree); }

// GoogleTest builds the test name from the label, so a label must be unique within its table and
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Builder, MergedText, ::testing::ValuesIn(kMergedText),
                         [](const auto& c) { return std::string(c.param.label); });

TEST(MergedText, TextAcrossInputChunksIsOneNode) {
    // Two runs of 10000 and the reference between them must end up as one node of 20001
    // characters, even though the reader hands the text over in several pieces.
    const std::string text(10000, 'x');
    EXPECT_EQ(pictureOf("<r>" + text + "&amp;" + text + "</r>"),
              "#document(r(\"" + text + "&" + text + "\"))");
}

struct WhiteSpaceCase {
    const char* label;
    const char* xml;
    const char* kept;     // white-space-in-element-content true
    const char* dropped;  // false
};

// With the feature off, a text of white space alone is dropped if a start or end tag follows and
// kept if a comment or an instruction follows. In the second case the spaces before the comment
// and the instruction stay, while those before `<a/>` and `</r>` go. A space written as a
// reference counts as white space, one in a CDATA section does not, and text with letters keeps
// its spaces.
const WhiteSpaceCase kWhiteSpace[] = {
    {"Indentation", "<r>\n  <a/>\n  <b>x</b>\n</r>",
     "#document(r(\"\n  \" a \"\n  \" b(\"x\") \"\n\"))", "#document(r(a b(\"x\")))"},
    {"BeforeCommentAndInstruction", "<r> <!--c--> <?p d?> <a/> </r>",
     "#document(r(\" \" <!--c--> \" \" <?p d?> \" \" a \" \"))",
     "#document(r(\" \" <!--c--> \" \" <?p d?> a))"},
    {"OnlyContent", "<r><a> \t\r\n</a></r>", "#document(r(a(\" \t\n\")))", "#document(r(a))"},
    {"TextWithLetters", "<r> x <a/></r>", "#document(r(\" x \" a))", "#document(r(\" x \" a))"},
    {"CDATAIsNotText", "<r><![CDATA[ ]]><a/></r>", "#document(r(<![CDATA[ ]]> a))",
     "#document(r(<![CDATA[ ]]> a))"},
    {"SpaceFromReference", "<r>&#32;<a/></r>", "#document(r(\" \" a))", "#document(r(a))"},
};

class WhiteSpaceRule : public ::testing::TestWithParam<WhiteSpaceCase> {};

// The same text is loaded under both settings, so a case also shows what the feature leaves alone.
TEST_P(WhiteSpaceRule, KeepsOrDropsWhiteSpaceText) {
    EXPECT_EQ(pictureOf(GetParam().xml, true), GetParam().kept);
    EXPECT_EQ(pictureOf(GetParam().xml, false), GetParam().dropped);
}

INSTANTIATE_TEST_SUITE_P(Builder, WhiteSpaceRule, ::testing::ValuesIn(kWhiteSpace),
                         [](const auto& c) { return std::string(c.param.label); });

// The three names are compared together, so a failure shows which of them is off. Equality and the
// stream operator are what EXPECT_EQ needs to compare and print the triples.
struct NameTriple {
    std::string uri, local, qName;
    bool operator==(const NameTriple& o) const {
        return uri == o.uri && local == o.local && qName == o.qName;
    }
};

std::ostream& operator<<(std::ostream& out, const NameTriple& n) {
    return out << n.uri << "|" << n.local << "|" << n.qName;
}

NameTriple namesOf(const Node* node) {
    return {node->getNamespaceURI(), node->getLocalName(), node->getNodeName()};
}

// The count of 1 shows that `xmlns:p` took part in resolving names but did not become an
// attribute.
TEST(Namespaces, OnByDefaultNoAttributeForDeclarations) {
    DOMBuilder builder;
    const DocumentHolder document(buildFromText(builder, "<p:r xmlns:p='u' p:a='1'/>"));
    Element* root = document->getDocumentElement();
    // An ASSERT ends the test here, since the lines below dereference the root.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(namesOf(root), (NameTriple{"u", "r", "p:r"}));
    ASSERT_EQ(root->attributeCount(), 1u);
    EXPECT_EQ(namesOf(root->firstAttribute()), (NameTriple{"u", "a", "p:a"}));
    EXPECT_EQ(root->getAttributeNS("u", "a"), "1");
}

// With namespaces off, uri and local name are empty and the written name is the node's name. The
// declaration becomes an ordinary attribute in its written place, before p:a, so the count is 2.
TEST(Namespaces, OffGivesPlainNamesAndDeclarationAttributes) {
    DOMBuilder builder;
    builder.setFeature("namespaces", false);
    const DocumentHolder document(buildFromText(builder, "<p:r xmlns:p='u' p:a='1'/>"));
    Element* root = document->getDocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(namesOf(root), (NameTriple{"", "", "p:r"}));
    ASSERT_EQ(root->attributeCount(), 2u);
    EXPECT_EQ(namesOf(root->firstAttribute()), (NameTriple{"", "", "xmlns:p"}));
    EXPECT_EQ(namesOf(root->lastAttribute()), (NameTriple{"", "", "p:a"}));
    EXPECT_EQ(root->getAttribute("xmlns:p"), "u");
}

// The default namespace reaches d, while `xmlns=''` takes it away for c. It does not apply to
// attributes: the unprefixed a has no uri although its element is in u.
TEST(Namespaces, DefaultNamespaceReachesDescendants) {
    DOMBuilder builder;
    const DocumentHolder document(
        buildFromText(builder, "<r xmlns='u' a='1'><c xmlns=''/><d/></r>"));
    Element* root = document->getDocumentElement();
    EXPECT_EQ(namesOf(root), (NameTriple{"u", "r", "r"}));
    EXPECT_EQ(namesOf(root->firstAttribute()), (NameTriple{"", "a", "a"}));
    EXPECT_EQ(namesOf(root->getFirstChild()), (NameTriple{"", "c", "c"}));
    EXPECT_EQ(namesOf(root->getLastChild()), (NameTriple{"u", "d", "d"}));
}

// The attribute from the DTD follows the written ones, so lastAttribute is d in both rounds. Its
// specified flag is false normally and true once narrowing is on, which is why the expected value
// is simply latin1.
TEST(Attributes, DefaultedOnesAreUnspecifiedUnlessNarrowedToLatin1) {
    const std::string xml = "<!DOCTYPE r [<!ATTLIST r d CDATA 'dv'>]><r a='1'/>";
    for (const bool latin1 : {false, true}) {
        SCOPED_TRACE(latin1);
        DOMBuilder builder;
        builder.setFeature("use-iso-8859-1", latin1);
        const DocumentHolder document(buildFromText(builder, xml));
        Element* root = document->getDocumentElement();
        ASSERT_EQ(root->attributeCount(), 2u);
        EXPECT_TRUE(root->firstAttribute()->getSpecified());
        EXPECT_EQ(root->lastAttribute()->getName(), "d");
        EXPECT_EQ(root->lastAttribute()->getSpecified(), latin1);
    }
}

// A loaded element with many attributes gets its name index only when it is first searched;
// then and after later changes every look-up finds what a walk of the list finds.
TEST(Attributes, ManyLoadedOnesAnswerLookUpsLikeAWalk) {
    std::string tag = "<r xmlns:p='urn:p'";
    // Each round adds a pair such as `a0='0' p:b0='p0'`, which makes 60 attributes in 30 rounds.
    // The declaration on the tag is the 61st when namespaces are off.
    for (int i = 0; i < 30; ++i)
        tag += " a" + std::to_string(i) + "='" + std::to_string(i) + "' p:b" + std::to_string(i) +
               "='p" + std::to_string(i) + "'";
    tag += "/>";
    for (const bool namespaces : {true, false}) {
        SCOPED_TRACE(namespaces);
        DOMBuilder builder;
        builder.setFeature("namespaces", namespaces);
        // The last argument is the size of the name pool. The text has at most 62 different names,
        // r, 60 attributes and `xmlns:p`, so 1000 slots leave plenty of room.
        const DocumentHolder document(buildFromText(builder, tag, 1000));
        Element* root = document->getDocumentElement();
        ASSERT_EQ(root->attributeCount(), namespaces ? 60u : 61u);
        // This has to be checked before the first look-up, because the look-ups in the loop below
        // create the index.
        EXPECT_FALSE(root->hasAttributeIndex());
        for (int i = 0; i < 30; ++i) {
            const std::string n = std::to_string(i);
            SCOPED_TRACE(n);
            EXPECT_EQ(root->getAttribute("a" + n), n);
            // A look-up by the written name works in both modes. The look-up by uri and local name
            // makes sense only with namespaces on, as nodes otherwise have neither.
            EXPECT_EQ(root->getAttribute("p:b" + n), "p" + n);
            if (namespaces) {
                EXPECT_EQ(root->getAttributeNS("urn:p", "b" + n), "p" + n);
            }
        }
        EXPECT_TRUE(root->hasAttributeIndex());
        // With the index in place, a change, a removal and an addition must each be carried into
        // it. The untouched a5 shows that its neighbours were not lost.
        root->setAttribute("a3", "three");
        root->removeAttribute("a4");
        root->setAttribute("z", "last");
        EXPECT_EQ(root->getAttribute("a3"), "three");
        EXPECT_FALSE(root->hasAttribute("a4"));
        EXPECT_EQ(root->getAttribute("z"), "last");
        EXPECT_EQ(root->lastAttribute()->getName(), "z");
        EXPECT_EQ(root->getAttribute("a5"), "5");
    }
}

// Values too long for a string's own room live on the heap; the release of the tree frees
// them, except where the host still holds the element or the attribute.
TEST(Attributes, LongValuesStayWhereHeldAfterTheDocumentGoes) {
    const std::string longA = "a value longer than a string keeps inside itself";
    const std::string longB = "another value that needs room of its own on the heap";
    const std::string xml = "<r><e a='" + longA + "' s='x'/><e b='" + longB +
                            "'><c d='" + longA + "'/></e><e f='" + longB + "'/></r>";
    DOMBuilder builder;
    // A bare pointer is used instead of a holder because the document has to go in the middle of
    // the test, before the last checks.
    Document* document = buildFromText(builder, xml);
    Element* first = static_cast<Element*>(document->getDocumentElement()->getFirstChild());
    Element* second = static_cast<Element*>(first->getNextSibling());
    // This attribute belongs to c, an element the test does not hold. The attribute must therefore
    // survive the loss of its own element as well as of the document.
    Attr* held = static_cast<Element*>(second->getFirstChild())->firstAttribute();
    first->addRef();
    held->addRef();
    // From here on just the two held nodes and what belongs to them remain. The third e and its
    // long value go with the tree.
    document->release();
    // Names go with the document's pool; values stay with their nodes.
    EXPECT_EQ(first->firstAttribute()->getValue(), longA);
    // A short value beside the long one covers the other way of storing a string in the same
    // element.
    EXPECT_EQ(first->lastAttribute()->getValue(), "x");
    EXPECT_EQ(held->getValue(), longA);
    first->release();
    held->release();
}

// Loaded text is kept in the node, in the arena or on its own according to its length; each
// must read, change and outlive its document alike.
TEST(LoadedText, EveryLengthReadsChangesAndOutlivesItsDocument) {
    // The lengths lie close on both sides of 16 and of 4096, so a limit that is off by one in
    // either place shows.
    const std::size_t lengths[] = {1, 7, 14, 15, 16, 17, 31, 4095, 4096, 4097, 10000};
    std::string xml = "<r>";
    std::vector<std::string> texts;
    for (const std::size_t length : lengths) {
        std::string text;
        // Letters depend on position and length, so data that is shifted or mixed up between nodes
        // is noticed. Length 15 begins with p, w, d: (0+15), (7+15) and (14+15) modulo 26 are 15,
        // 22 and 3.
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>('a' + (i * 7 + length) % 26);
        texts.push_back(text);
        // A text is loaded three ways, as text, comment and CDATA section, in this order. Node i
        // in the list below therefore has text i / 3 and kind i % 3, and the later loops rely on
        // it.
        xml += "<t>" + text + "</t><!--" + text + "--><t><![CDATA[" + text + "]]></t>";
    }
    xml += "</r>";
    DOMBuilder builder;
    Document* document = buildFromText(builder, xml);
    std::vector<CharacterData*> held;
    for (Node* n = document->getDocumentElement()->getFirstChild(); n != nullptr;
         n = n->getNextSibling()) {
        // A comment is itself a child of the root, whereas text and CDATA sections sit inside a t
        // element.
        Node* data = n->getNodeType() == COMMENT_NODE ? n : n->getFirstChild();
        held.push_back(static_cast<CharacterData*>(data));
        // The extra reference is what keeps the node alive after its document is released.
        data->addRef();
    }
    // The loops below index texts by i / 3, so the count must be right first: 11 lengths give 33
    // nodes.
    ASSERT_EQ(held.size(), 3 * texts.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
        const std::string& text = texts[i / 3];
        SCOPED_TRACE(std::to_string(text.size()) + " bytes, node " + std::to_string(i % 3));
        // The view, the terminated text and the length must agree. The comparison as a C string
        // also fails if the end mark is missing or misplaced.
        EXPECT_EQ(held[i]->dataView(), text);
        EXPECT_STREQ(held[i]->dataText(), text.c_str());
        EXPECT_EQ(held[i]->getLength(), text.size());
    }
    // Every other node is read as a string first, the rest changed straight away; a third
    // is left as loaded. All are read again once their document is gone.
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const std::string& text = texts[i / 3];
        SCOPED_TRACE(std::to_string(text.size()) + " bytes, node " + std::to_string(i % 3));
        CharacterData* data = held[i];
        // Steps of two and three are independent, so among 33 nodes all pairings of kind and of
        // being read first or not occur. Asking twice must give the same string object, so a
        // reference taken earlier still refers to the node's data.
        if (i % 2 == 0) {
            const std::string& asString = data->getData();
            EXPECT_EQ(asString, text);
            EXPECT_EQ(&data->getData(), &asString);
        }
        if (i % 3 == 2) {
            // The unchanged text is stored too, so that expected keeps the same indexes as held.
            expected.push_back(text);
            continue;
        }
        data->appendData("+");
        EXPECT_EQ(data->getData(), text + "+");
        EXPECT_STREQ(data->dataText(), (text + "+").c_str());
        // Deleting the first character after appending shifts the whole content. For the text of
        // length 1 just the "+" is left.
        data->deleteData(0, 1);
        expected.push_back(text.substr(1) + "+");
        EXPECT_EQ(data->dataView(), expected.back());
    }
    document->release();
    for (std::size_t i = 0; i < held.size(); ++i) {
        SCOPED_TRACE(std::to_string(texts[i / 3].size()) + " bytes, node " + std::to_string(i % 3));
        EXPECT_EQ(held[i]->dataView(), expected[i]);
        EXPECT_EQ(held[i]->getData(), expected[i]);
        // Gives back the reference taken when the list was made, now that the node has been read
        // for the last time.
        held[i]->release();
    }
}

TEST(Attributes, Latin1NarrowsContentButNotComments) {
    DOMBuilder builder;
    builder.setFeature("use-iso-8859-1", true);
    // With narrowing on, é goes from the bytes C3 A9 to the single byte E9 in names, values, text
    // and CDATA sections. The euro sign has no place in Latin-1 and becomes X. The comment keeps
    // its two UTF-8 bytes.
    const DocumentHolder document(buildFromText(
        builder,
        "<r\xC3\xA9 "
        "a='\xC3\xA9\xE2\x82\xAC'>\xC3\xA9<![CDATA[\xC3\xA9]]><!--\xC3\xA9--></r\xC3\xA9>"));
    EXPECT_EQ(picture(document.document),
              "#document(r\xE9[a=\xE9X](\"\xE9\" <![CDATA[\xE9]]> <!--\xC3\xA9-->))");
}

TEST(Document, HasAnEmptyDocumentTypeAndOneReference) {
    DOMBuilder builder;
    const DocumentHolder document(buildFromText(
        builder, "<!DOCTYPE r PUBLIC 'p' 's' [<!NOTATION n SYSTEM 'x'>]><r><a/></r>"));
    // The single reference belongs to the caller. The nodes' links to their owner document do not
    // count.
    EXPECT_EQ(document->countReferences(), 1);
    DocumentType* doctype = document->getDoctype();
    ASSERT_NE(doctype, nullptr);
    // The names in the DOCTYPE line are not carried over to the document type, but its notations
    // are, as the length of 1 below shows.
    EXPECT_EQ(doctype->getName(), "");
    EXPECT_EQ(doctype->getPublicId(), "");
    EXPECT_EQ(doctype->getSystemId(), "");
    EXPECT_EQ(doctype->getOwnerDocument(), document.document);
    // The map is handed out with a reference that the caller must release.
    NamedNodeMap* notations = doctype->getNotations();
    EXPECT_EQ(notations->getLength(), 1u);
    notations->release();
    // Events flow again, nothing waits in the release pool, the tree holds each node once.
    EXPECT_EQ(document->getSuspendCount(), 0);
    EXPECT_EQ(document->getReleasePool().size(), 0u);
    Element* root = document->getDocumentElement();
    // Nodes in the finished tree have one reference, the tree's own. A higher count would mean
    // that the builder still holds on to them and that they would leak.
    EXPECT_EQ(root->countReferences(), 1);
    EXPECT_EQ(root->getFirstChild()->countReferences(), 1);
    EXPECT_EQ(root->getFirstChild()->getParentNode(), root);
    EXPECT_EQ(root->getFirstChild()->getOwnerDocument(), document.document);
}

// The feature is set once and must apply to both loads. The first document is pictured after the
// second load, so a builder that reused or changed it would be caught.
TEST(Document, EachParseMakesANewOne) {
    DOMBuilder builder;
    builder.setFeature("white-space-in-element-content", false);
    const DocumentHolder first(buildFromText(builder, "<a> <b/> </a>"));
    const DocumentHolder second(buildFromText(builder, "<c> <d/> </c>"));
    EXPECT_EQ(picture(first.document), "#document(a(b))");
    EXPECT_EQ(picture(second.document), "#document(c(d))");
}

TEST(ParseURI, ReadsTheNamedFile) {
    const std::string path = ::testing::TempDir() + "builder-parse-uri.xml";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the builder opens it.
    std::ofstream(path, std::ios::binary) << "<r a='1'>t</r>";
    DOMBuilder builder;
    const DocumentHolder document(builder.parseURI(path, 7));
    EXPECT_EQ(picture(document.document), "#document(r[a=1](\"t\"))");
    std::remove(path.c_str());
}

TEST(ParseURI, MalformedFileRaisesWithItsSystemId) {
    const std::string path = ::testing::TempDir() + "builder-malformed.xml";
    // The end tag for r arrives while a is still open. Both are on the second line, hence the line
    // number 2 below.
    std::ofstream(path, std::ios::binary) << "<r>\n<a></r>";
    DOMBuilder builder;
    try {
        // The result is not kept, because this call has to throw.
        builder.parseURI(path, 7);
        FAIL() << "no exception";
    } catch (const CSAXParseException& e) {
        EXPECT_EQ(e.getCode(), XML_ERR_TAG_MISMATCH);
        EXPECT_EQ(e.getSystemId(), path);
        EXPECT_EQ(e.getLineNumber(), 2);
    }
    std::remove(path.c_str());
}

// A file that cannot be opened is reported as a parse exception with its own code and the path
// asked for, so callers handle it like a malformed file.
TEST(ParseURI, MissingFileRaisesTheReadersException) {
    DOMBuilder builder;
    try {
        builder.parseURI("/nonexistent/dir/file.xml", 7);
        FAIL() << "no exception";
    } catch (const CSAXParseException& e) {
        EXPECT_EQ(e.getCode(), XML_ERR_BAD_SYSTEM_ID);
        EXPECT_EQ(e.getSystemId(), "/nonexistent/dir/file.xml");
    }
}

// The text is a std::string, not a pointer, because some cases are put together from pieces.
struct MalformedCase {
    const char* label;
    std::string xml;
    int code;
};

// Large enough that the failure comes after many nodes and several input chunks.
const std::string kManyNodes = [] {
    // One element has 22 bytes, so 2000 of them make 44000 bytes, with an attribute, a text and a
    // comment in each.
    std::string body;
    for (int i = 0; i < 2000; ++i)
        body += "<e a='1'>t<!--c--></e>";
    return body;
}();

// kManyNodes has to be defined above this table, since objects in one source file are initialised
// in the order of their definitions. An empty text and one that ends with open elements share a
// code. In the last case the names p:a and q:a differ, but both prefixes stand for u, which makes
// the attributes duplicates.
const MalformedCase kMalformed[] = {
    {"MismatchedTag", "<a><b></a>", 0x4407},
    {"JunkAfterRoot", "<a/><b/>", 0x4409},
    {"UndefinedEntity", "<a>&nope;</a>", 0x440B},
    {"NoElement", "", 0x4403},
    {"UnclosedDeep", "<r>" + kManyNodes + "<x><y>text", 0x4403},
    {"LateMismatch", "<r>" + kManyNodes + "</q>", 0x4407},
    {"DuplicateNamespacedAttribute", "<r xmlns:p='u' xmlns:q='u' p:a='1' q:a='2'/>", 0x4408},
};

class Malformed : public ::testing::TestWithParam<MalformedCase> {};

// The sanitizer build checks that the half-built document is freed.
TEST_P(Malformed, RaisesTheParseExceptionAndKeepsNothing) {
    // The same builder loads a good text after the failure, so state left from the broken load
    // would show in the second picture.
    DOMBuilder builder;
    try {
        buildFromText(builder, GetParam().xml);
        FAIL() << "no exception";
    } catch (const CSAXParseException& e) {
        EXPECT_EQ(e.getCode(), GetParam().code);
    }
    // The builder stays usable.
    const DocumentHolder document(buildFromText(builder, "<ok/>"));
    EXPECT_EQ(picture(document.document), "#document(ok)");
}

INSTANTIATE_TEST_SUITE_P(Builder, Malformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& c) { return std::string(c.param.label); });

// What a load gives: the tree's picture, or the exception's code, message and position.
std::string outcome(const std::function<Document*()>& load) {
    // The load runs inside the try block, and a document it gives is released once its picture is
    // taken. Success and failure both become strings, so one comparison covers tree, code, message
    // and position. Exceptions of other types pass through to the test.
    try {
        const DocumentHolder document(load());
        return picture(document.document);
    } catch (const CSAXParseException& e) {
        return "error " + std::to_string(e.getCode()) + " " + e.what() + " at " +
               std::to_string(e.getLineNumber()) + ":" + std::to_string(e.getColumnNumber());
    }
}

// Documents where a chunk of a stream would end inside a token, a text run, a CDATA section,
// a line break or a character, or that fail at some point after the first chunk.
std::vector<std::string> wholeTextCases() {
    // Together with the three bytes of `<r>` the filler ends at byte 4093, so what follows lies
    // across byte 4096. With é and the dash after it, for example, é takes bytes 4094 and 4095 and
    // the dash 4096 to 4098.
    const std::string filler(4090, 'x');
    // The 900 lines come to about 35000 bytes and mix line breaks, a two-byte character, an entity
    // and a character reference.
    const std::string lines = [] {
        std::string out;
        for (int i = 0; i < 900; ++i)
            out += "<l n='" + std::to_string(i) + "'>\r\n caf\xc3\xa9 &amp; &#x2014;</l>\n";
        return out;
    }();
    // Apart from well-formed texts, the list has errors after the long part: an unquoted
    // attribute, a wrong end tag, a second root, an undeclared entity, a byte that is not UTF-8
    // and elements left open. The last two texts have no element at all.
    return {
        "<r>" + filler + "</r>",
        "<r>" + filler + "<![CDATA[a]]b" + filler + "]]></r>",
        "<r>" + filler + "\xc3\xa9\xe2\x80\x94</r>",
        "<r>" + filler + "\r\n\r\n</r>",
        "<r a='" + filler + "'>" + filler + "</r>",
        "<?xml version='1.0'?>\n<!DOCTYPE r [<!ENTITY e 'v'>]>\n<r>" + lines + "&e;</r>\n",
        "<r>\n" + lines + "<bad attr=1/></r>",
        "<r>\n" + lines + "</q>",
        "<r>\n" + lines + "</r>\n<second/>",
        "<r>\n" + lines + "&nope;</r>",
        "<r>\n" + lines + "\xff</r>",
        "<r>\n" + lines + "<x><y>text",
        "<r>\n" + lines + "<",
        "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xe9" + filler + "\xe9</r>",
        "",
        "   ",
    };
}

// A text read in place goes to expat whole, a stream in chunks: the tree, and the error with
// its position, are the same either way.
TEST(ParseText, GivesWhatAStreamOfTheTextGives) {
    const std::vector<std::string> texts = wholeTextCases();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        DOMBuilder builder;
        // parseText takes a text that ends at its first zero byte, so the texts compared here
        // contain none. Both loads use one builder, which also shows that an error in the first
        // does not disturb the second.
        const std::string whole = outcome([&] { return builder.parseText(text.c_str(), 101); });
        const std::string streamed = outcome([&] { return buildFromText(builder, text); });
        EXPECT_EQ(whole, streamed);
    }
}

// A text longer than one final call takes goes in chunks and then its last part whole: the same
// tree, or the same error at the same position, wherever the error lies.
TEST(ParseText, LongerThanOneCallGivesWhatAStreamGives) {
    std::string body;
    // A round adds 18 bytes, so the body ends up at most 18 bytes above the limit and the complete
    // text is surely longer than one call takes.
    while (body.size() <= CXMLParserBase::kLargestWholeText)
        body += "caf\xc3\xa9 &amp; line\r\n";
    // One text is well-formed, the others fail near the start, near the end and in the middle.
    // Half the body is counted in bytes and may cut a line after `&am`, which is an error at that
    // place as well.
    const std::vector<std::string> texts = {
        "<r>" + body + "</r>",
        "<r>&undeclared;" + body + "</r>",
        "<r>" + body + "<e a='1' a='2'/></r>",
        "<r>" + body.substr(0, body.size() / 2) + "<1/>" + body + "</r>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(text.size() - 40));
        DOMBuilder builder;
        const std::string whole = outcome([&] { return builder.parseText(text.c_str(), 101); });
        const std::string streamed = outcome([&] { return buildFromText(builder, text); });
        EXPECT_EQ(whole, streamed);
    }
}

// A file the builder opens goes to expat whole, a stream in chunks: the same tree, or the same
// error at the same position, also for encodings a text in place cannot hold.
TEST(ParseURI, GivesWhatAStreamOfTheFileGives) {
    std::vector<std::string> files = wholeTextCases();
    const std::string filler(4090, 'x');
    // The lengths are given because these texts contain zero bytes, at which a plain literal would
    // end. This one is little-endian UTF-16: a mark of 2 bytes and 8 characters of 2 bytes make
    // 18.
    files.push_back(std::string("\xff\xfe<\0r\0>\0\xe9\0<\0/\0r\0>\0", 18));
    // The big-endian literal is cut at 11 bytes: 2 for the mark, 8 for `<r/>` and one more, so the
    // file ends in the middle of a character.
    files.push_back(std::string("\xfe\xff\0<\0r\0/\0>\0<", 11));
    // A zero character is not allowed in XML. It must give the same error both ways and must not
    // pass for the end of the data.
    files.push_back("<r>" + filler + std::string("\0", 1) + "</r>");
    files.push_back("\xef\xbb\xbf<r>" + filler + "</r>");
    const std::string path = ::testing::TempDir() + "builder-whole-file.xml";
    for (const std::string& text : files) {
        SCOPED_TRACE(text.substr(0, 60));
        // The file is overwritten for each text, and the temporary stream closes it before the
        // load.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        DOMBuilder builder;
        const std::string whole = outcome([&] { return builder.parseURI(path, 101); });
        const std::string streamed = outcome([&] { return buildFromText(builder, text); });
        EXPECT_EQ(whole, streamed);
    }
    std::remove(path.c_str());
}

#if !defined(_WIN32)
// A pipe and a device tell no size: they are read in chunks, to their end.
TEST(ParseURI, ReadsWhatTellsNoSizeToItsEnd) {
    // The text is longer than the 64 KiB a Linux pipe usually buffers, so the writer cannot finish
    // until the reader has begun to take data out.
    const std::string big = "<r>" + std::string(70000, 'y') + "<e/></r>";
    DOMBuilder builder;
    // Reading the null device gives no bytes, so the outcome must be the error of an empty text.
    EXPECT_EQ(outcome([&] { return builder.parseURI("/dev/null", 101); }),
              outcome([&] { return buildFromText(builder, ""); }));
    // The process id keeps test programs that run at the same time from using the same pipe.
    const std::string fifo = ::testing::TempDir() + "builder-fifo-" + std::to_string(getpid());
    // The ASSERT stands before the thread is started. Leaving the test with a thread that is not
    // joined would end the whole program.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for writing waits until someone opens it for reading, so this has to happen
    // on a thread of its own while the load below reads.
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << big; });
    const std::string piped = outcome([&] { return builder.parseURI(fifo, 101); });
    writer.join();
    std::remove(fifo.c_str());
    EXPECT_EQ(piped, outcome([&] { return buildFromText(builder, big); }));
    EXPECT_NE(piped.find("e"), std::string::npos);
}
#endif

TEST(NamePool, FullPoolEndsTheParse) {
    DOMBuilder builder;
    // Two slots hold r and a; the attribute name is a third triple.
    EXPECT_NO_THROW(DocumentHolder(buildFromText(builder, "<r><a/><a/></r>", 2)));
    // With two slots, the second element name b is one name too many in the first text, and the
    // attribute x in the second. A repeated name takes no new slot, which is why two a elements
    // fit above.
    for (const char* xml : {"<r><a/><b/></r>", "<r><a x='1'/></r>"}) {
        SCOPED_TRACE(xml);
        try {
            buildFromText(builder, xml, 2);
            FAIL() << "no exception";
        } catch (const CXMLException& e) {
            EXPECT_EQ(e.getCode(), XML_ERR_NAME_POOL_FULL);
        }
    }
}

TEST(NamePool, SizeBelowOneIsRefused) {
    DOMBuilder builder;
    // Even a text with a single name does not load with these sizes: the size itself is refused.
    for (const int size : {0, -1}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(buildFromText(builder, "<r/>", size), CXMLException);
    }
}

struct FeatureCase {
    const char* name;
    bool initial;
};

const FeatureCase kSupportedFeatures[] = {
    {"namespaces", true},
    {"external-general-entities", true},
    {"external-parameter-entities", true},
    {"white-space-in-element-content", true},
    {"use-iso-8859-1", false},
};

TEST(Features, SupportedNamesSetAndRead) {
    for (const FeatureCase& feature : kSupportedFeatures) {
        SCOPED_TRACE(feature.name);
        // A new builder for each feature lets the initial value be checked without traces of the
        // feature before.
        DOMBuilder builder;
        EXPECT_EQ(builder.getFeature(feature.name), feature.initial);
        EXPECT_TRUE(builder.supportsFeature(feature.name));
        EXPECT_TRUE(builder.canSetFeature(feature.name, true));
        EXPECT_TRUE(builder.canSetFeature(feature.name, false));
        // Goes to the opposite of the initial value and back, so the setting is seen to change in
        // both directions whatever it starts with.
        builder.setFeature(feature.name, !feature.initial);
        EXPECT_EQ(builder.getFeature(feature.name), !feature.initial);
        builder.setFeature(feature.name, feature.initial);
        EXPECT_EQ(builder.getFeature(feature.name), feature.initial);
    }
}

// Zero stands for no exception. It matches none of the expected codes, so a call that wrongly
// succeeds fails the comparison.
int codeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DOMException& e) {
        return e.getCode();
    }
    return 0;
}

TEST(Features, RefusedNamesRaiseTheirCodes) {
    // Two codes tell two situations apart: 0x4427 for names the builder knows but does not let
    // anyone set, 0x4426 for names it does not know. Names are compared exactly, so `Namespaces`
    // with a capital and the SAX address of the same feature are unknown.
    const std::pair<const char*, int> refused[] = {
        {"validation", 0x4427},
        {"namespace-declarations", 0x4427},
        {"validate-if-cm", 0x4427},
        {"create-entity-ref-nodes", 0x4427},
        {"entity-nodes", 0x4427},
        {"cdata-nodes", 0x4427},
        {"comments", 0x4427},
        {"charset-overrides-xml-encoding", 0x4427},
        {"Namespaces", 0x4426},
        {"http://xml.org/sax/features/namespaces", 0x4426},
        {"", 0x4426},
    };
    for (const auto& [name, code] : refused) {
        SCOPED_TRACE(name);
        DOMBuilder builder;
        // The refusal does not depend on the value: neither true nor false is accepted, and
        // canSetFeature says so without throwing.
        for (const bool value : {true, false}) {
            EXPECT_EQ(codeOf([&] { builder.setFeature(name, value); }), code);
            EXPECT_FALSE(builder.canSetFeature(name, value));
        }
        EXPECT_EQ(codeOf([&] { builder.getFeature(name); }), code);
        EXPECT_FALSE(builder.supportsFeature(name));
    }
}

TEST(Features, ExternalEntitiesOffRefusesTheReference) {
    const std::string path = ::testing::TempDir() + "builder-entity.xml";
    std::ofstream(path, std::ios::binary) << "<e>inside</e>";
    const std::string xml = "<!DOCTYPE r [<!ENTITY x SYSTEM '" + path + "'>]><r>&x;</r>";
    {
        DOMBuilder builder;
        // path is absolute, so a document from memory reads it as it is.
        const DocumentHolder document(buildFromText(builder, xml));
        EXPECT_EQ(picture(document.document), "#document(r(e(\"inside\")))");
    }
    {
        DOMBuilder builder;
        // With the feature off, a reference to the entity ends the load with an exception. It is
        // not skipped, which would lose content unnoticed.
        builder.setFeature("external-general-entities", false);
        EXPECT_THROW(buildFromText(builder, xml), CSAXParseException);
    }
    std::remove(path.c_str());
}

// Serves every external entity from memory and counts what it hands out and gets back.
class MemoryResolver : public CEntityResolver {
public:
    std::vector<std::string> asked;
    int released = 0;

    // Both the source and its stream are allocated here and belong to the resolver until they come
    // back through releaseInputSource.
    CInputSource* resolveEntity(const std::string*, const std::string& systemId) override {
        asked.push_back(systemId);
        auto* source = new CInputSource(new std::istringstream("<e>from memory</e>"));
        return source;
    }
    // The stream is reached through the source, so it is deleted first.
    void releaseInputSource(CInputSource* source) override {
        ++released;
        delete source->getByteStream();
        delete source;
    }
};

// None of the three methods throws, so after a report control returns to the reader.
class CountingErrors : public CErrorHandler {
public:
    std::vector<int> codes;
    void warning(const CSAXParseException& e) override { codes.push_back(e.getCode()); }
    void error(const CSAXParseException& e) override { codes.push_back(e.getCode()); }
    void fatalError(const CSAXParseException& e) override { codes.push_back(e.getCode()); }
};

TEST(Handlers, EntityResolverReachesTheReader) {
    DOMBuilder builder;
    MemoryResolver resolver;
    EXPECT_EQ(builder.getEntityResolver(), nullptr);
    builder.setEntityResolver(&resolver);
    EXPECT_EQ(builder.getEntityResolver(), &resolver);
    const DocumentHolder document(
        buildFromText(builder, "<!DOCTYPE r [<!ENTITY x SYSTEM 'x.xml'>]><r>a&x;b</r>"));
    EXPECT_EQ(picture(document.document), "#document(r(\"a\" e(\"from memory\") \"b\"))");
    // One reference in the text leads to one question and one source returned. A count of 0 for
    // released would mean that the source and its stream leak.
    EXPECT_EQ(resolver.asked.size(), 1u);
    EXPECT_EQ(resolver.released, 1);
}

TEST(Handlers, ErrorHandlerReceivesTheError) {
    DOMBuilder builder;
    CountingErrors errors;
    EXPECT_EQ(builder.getErrorHandler(), nullptr);
    builder.setErrorHandler(&errors);
    EXPECT_EQ(builder.getErrorHandler(), &errors);
    // The handler takes the error instead of the caller; whatever the reader then does, the
    // builder must neither crash nor leak.
    try {
        // Either outcome is accepted: a document, which the holder releases, or an exception,
        // which is swallowed. What counts is the report checked below.
        const DocumentHolder document(buildFromText(builder, "<r><a>t</b></r>"));
    } catch (const CXMLException&) {
    }
    // Reading the first code needs a list that is not empty, hence the ASSERT.
    ASSERT_FALSE(errors.codes.empty());
    EXPECT_EQ(errors.codes.front(), 0x4407);
}

// The builder's reader leaves out the ends of declaration scopes and reads text whole; a
// reader of the caller's on the same thread, which may get the expat parser the load used,
// still reports every end and the text in the pieces a chunked parse gives.
TEST(Declarations, ReadersAfterALoadStillGetEveryEvent) {
    const std::string xml = "<a xmlns:p='u'><p:b xmlns:q='w' q:c='1'>" + std::string(5000, 'x') +
                            "</p:b><d xmlns='v'/></a>";
    for (const bool prefixes : {false, true}) {
        SCOPED_TRACE(prefixes ? "prefixes" : "no prefixes");
        // Every call makes a reader of its own, so the logs before and after the load differ only
        // if the load left something behind in what readers share.
        const auto readerLog = [&] {
            CSAX2Parser reader;
            testing::SaxRecorder rec;
            reader.setContentHandler(&rec);
            reader.setNamespaceFeatures(true, prefixes);
            reader.parseText(xml.c_str());
            return rec.joined();
        };
        const std::string before = readerLog();
        {
            // The inner block ends the builder and its document before the second log is taken.
            DOMBuilder builder;
            const DocumentHolder document(builder.parseText(xml.c_str(), 101));
        }
        EXPECT_EQ(readerLog(), before);
        // Equal logs would prove little if both lacked the ends of the scopes, so the first log is
        // checked for the end of q and of the default namespace declared on d.
        EXPECT_NE(before.find("unmap(q)"), std::string::npos);
        EXPECT_NE(before.find("unmap()"), std::string::npos);
        EXPECT_NE(before.find(") chars(x"), std::string::npos) << "text in one piece";
    }
}

// The declarations of each start tag stay with its element, in their order, beside an attribute
// index; with namespaces off they are attributes instead. Elements that declare the same share
// one list.
TEST(Declarations, KeptPerElementApartFromTheAttributes) {
    const std::string xml =
        "<r xmlns:b='urn:b' xmlns='urn:d' xmlns:a='urn:a' a:x='1'><c/><b:e xmlns:t='urn:t'/>"
        "<e xmlns:t='urn:t'/><f xmlns=''/></r>";
    // Writes each declaration as [prefix=uri]. An element without a list gives an empty string,
    // which differs from the `[=]` of an element that declares `xmlns=''`.
    const auto listOf = [](const Element* element) {
        std::string out;
        if (const std::vector<NamespaceDeclaration>* kept = element->keptDeclarations())
            for (const NamespaceDeclaration& d : *kept)
                out += "[" + d.prefix + "=" + d.uri + "]";
        return out;
    };
    DOMBuilder builder;
    const DocumentHolder document(buildFromText(builder, xml));
    Element* root = document->getDocumentElement();
    EXPECT_EQ(listOf(root), "[b=urn:b][=urn:d][a=urn:a]");
    EXPECT_EQ(root->attributeCount(), 1u);
    std::vector<const Element*> children;
    // The cast is valid because the text has no white space between the tags, so every child of
    // the root is an element.
    for (Node* n = root->getFirstChild(); n != nullptr; n = n->getNextSibling())
        children.push_back(static_cast<const Element*>(n));
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(listOf(children[0]), "");
    EXPECT_EQ(listOf(children[1]), "[t=urn:t]");
    // The pointers are compared, not the contents: b:e and e both declare t as urn:t and must
    // refer to the very same list.
    EXPECT_EQ(children[1]->keptDeclarations(), children[2]->keptDeclarations());
    EXPECT_EQ(listOf(children[3]), "[=]");
    // The root's default namespace urn:d would apply to f if its empty declaration had no effect.
    EXPECT_EQ(children[3]->getNamespaceURI(), "");

    DOMBuilder plain;
    plain.setFeature("namespaces", false);
    const DocumentHolder attributes(buildFromText(plain, xml));
    EXPECT_EQ(attributes->getDocumentElement()->keptDeclarations(), nullptr);
    // The three declarations of the root and a:x make four attributes, and no separate list is
    // kept beside them.
    EXPECT_EQ(attributes->getDocumentElement()->attributeCount(), 4u);
}

// Declarations and the index of a many-attribute element live together, whether the element
// was loaded with declarations or got them later; copies keep them, and dropping them leaves
// the index.
TEST(Declarations, KeptWithTheAttributeIndexOnLoadedAndMadeElements) {
    std::string attributes;
    for (int i = 0; i < 20; ++i)
        attributes += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    // The first child has declarations and 20 attributes, the second the same attributes without
    // declarations. Together with the element made below, this covers three ways to arrive at
    // both.
    const std::string xml = "<r><d xmlns:p='urn:p'" + attributes + "/><e" + attributes + "/></r>";
    DOMBuilder builder;
    const DocumentHolder document(buildFromText(builder, xml));
    Element* declaring = static_cast<Element*>(document->getDocumentElement()->getFirstChild());
    Element* wide = static_cast<Element*>(declaring->getNextSibling());
    Element* made = document->createElement("m");
    document->getDocumentElement()->appendChild(made);
    made->release();
    for (int i = 0; i < 20; ++i)
        made->setAttribute("a" + std::to_string(i), std::to_string(i));
    ASSERT_NE(declaring->keptDeclarations(), nullptr);
    for (Element* element : {wide, made}) {
        EXPECT_EQ(element->keptDeclarations(), nullptr);
        // The elements get a copy of the list in a new shared object. Its contents are const, so
        // sharing it does not let one element change another's declarations.
        element->keepDeclarations(std::make_shared<const std::vector<NamespaceDeclaration>>(
            *declaring->keptDeclarations()));
    }
    for (Element* element : {declaring, wide, made}) {
        // This must come before the getAttribute call below, which creates the index on the two
        // loaded elements.
        SCOPED_TRACE(element->getNodeName());
        // A load makes no index; setting attributes by name looks them up and makes one.
        EXPECT_EQ(element->hasAttributeIndex(), element == made);
        EXPECT_EQ(element->getAttribute("a17"), "17");
        EXPECT_TRUE(element->hasAttributeIndex());
        ASSERT_NE(element->keptDeclarations(), nullptr);
        EXPECT_EQ(element->keptDeclarations()->front().uri, "urn:p");
        // A shallow copy leaves out children but takes attributes and declarations with it.
        auto* copy = static_cast<Element*>(element->cloneNode(false));
        ASSERT_NE(copy->keptDeclarations(), nullptr);
        EXPECT_EQ(copy->keptDeclarations()->front().prefix, "p");
        EXPECT_EQ(copy->getAttribute("a19"), "19");
        copy->release();
        // Passing null drops the list. The removal of a17 afterwards shows that the index is not
        // just still there but kept up to date, as a17 is gone and a18 is still found.
        element->keepDeclarations(nullptr);
        EXPECT_EQ(element->keptDeclarations(), nullptr);
        EXPECT_TRUE(element->hasAttributeIndex());
        element->removeAttribute("a17");
        EXPECT_EQ(element->getAttributeNode("a17"), nullptr);
        EXPECT_EQ(element->getAttribute("a18"), "18");
    }
}

}  // namespace
}  // namespace Tessel::XML
