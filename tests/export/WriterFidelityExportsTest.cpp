// Writes through the C interface that succeed read back as the same document, in every output
// encoding; writes that cannot do so fail, leaving the previous result and the tree as they
// were.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

using exporttest::dataFile;
using exporttest::LoadedDocument;
using exporttest::NewDocument;
using exporttest::readFile;
using exporttest::str;
using exporttest::Writer;

namespace {

const char kXMLNamespace[] = "http://www.w3.org/XML/1998/namespace";
const char* const kEncodings[] = {"UTF-8", "", "UTF-16", "ISO-8859-1", "windows-1252", "utf-16"};
// Those that the library reads as well: any other name gets ASCII with references, as
// windows-1252 does, but only these can be loaded again.
const char* const kReadableEncodings[] = {"UTF-8", "", "UTF-16", "ISO-8859-1", "US-ASCII",
                                          "utf-16"};

// Appends a new child made by make to parent, keeping only the tree's reference.
void* append(void* parent, void* child) {
    appendChild(parent, child);
    release(child);
    return child;
}

std::string fileName(const char* encoding) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return dataFile(std::string(test->test_suite_name()) + "." + test->name() + "." +
                    (*encoding != '\0' ? encoding : "none") + ".xml");
}

// The bytes of a write to a file, or "<failed>".
std::string writtenFile(const Writer& writer, void* node, const std::string& path) {
    if (writeNode2(writer.handle, path.c_str(), node) == 0)
        return "<failed>";
    return readFile(path);
}

// Writes node's document in encoding, loads the file again and writes both in UTF-8: the two
// must be the same document, byte for byte.
void expectReadsBackTheSame(void* document, const char* encoding) {
    SCOPED_TRACE(*encoding != '\0' ? encoding : "(none)");
    Writer utf8;
    setFormat(utf8.handle, 2);
    setNewLine(utf8.handle, "LF");
    setEncoding(utf8.handle, "UTF-8");
    const std::string original = utf8.write(document);
    Writer writer;
    setNewLine(writer.handle, "LF");
    setEncoding(writer.handle, encoding);
    const std::string path = fileName(encoding);
    ASSERT_NE(writtenFile(writer, document, path), "<failed>");
    void* reloaded = CreateDocument(path.c_str(), 256);
    ASSERT_NE(reloaded, nullptr) << readFile(path);
    EXPECT_EQ(utf8.write(reloaded), original);
    release(reloaded);
}

// (A CDATA section that ends around a reference reads back as other nodes holding the same
// text; the writer's own tests show those bytes.)
TEST(WriterFidelityExports, CharactersReadBackTheSameInEveryEncoding) {
    const char* const documents[] = {
        "<r a='\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80'>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
        "<![CDATA[x<y]]>y\xE2\x82\xAC]]&gt;<![CDATA[a]]]]></r>",
        "<r>caf\xC3\xA9 &amp; &lt;t&gt; \xE2\x80\x94 <c a='&#9;&#10;&#13;\"'/></r>",
        "<p:r xmlns:p='urn:p' xml:lang='\xC3\xA9'><p:c p:a='\xE2\x82\xAC'/><?t \xC3\xA9?><!--\xC3\xA9--></p:r>",
    };
    for (const char* xml : documents) {
        SCOPED_TRACE(xml);
        LoadedDocument d(xml);
        ASSERT_NE(d.document, nullptr);
        for (const char* encoding : kReadableEncodings) {
            // A comment or instruction with a character the encoding lacks cannot be written.
            if (std::string(xml).find("<!--") != std::string::npos &&
                std::string(encoding) == "US-ASCII")
                continue;
            expectReadsBackTheSame(d.document, encoding);
        }
    }
}

// Each kind of tree a host can build that no text could carry: the write fails in every
// encoding, or in those that cannot hold a character where no reference is allowed.
TEST(WriterFidelityExports, TreesThatCannotBeWrittenFail) {
    struct Case {
        const char* label;
        std::function<void(void* document, void* root)> build;
        bool unicodeEncodingsHoldIt;
    };
    const std::vector<Case> cases = {
        {"element named with omega",
         [](void* d, void* root) { append(root, createElement(d, "r\xCE\xA9")); }, true},
        {"instruction data ending in the euro sign",
         [](void* d, void* root) { append(root, createProcessingInstruction(d, "t", "\xE2\x82\xAC>")); },
         true},
        {"comment with the euro sign",
         [](void* d, void* root) { append(root, createComment(d, "\xE2\x82\xAC")); }, true},
        {"element with a space", [](void* d, void* root) { append(root, createElement(d, "a b")); },
         false},
        {"element with markup", [](void* d, void* root) { append(root, createElement(d, "x><y")); },
         false},
        {"element holding an attribute",
         [](void* d, void* root) { append(root, createElement(d, "x a='1'")); }, false},
        {"attribute holding another",
         [](void*, void* root) { setAttribute(root, "a='1' b", "2"); }, false},
        {"instruction target with markup",
         [](void* d, void* root) { append(root, createProcessingInstruction(d, "x?><y", "d")); },
         false},
        {"instruction target xml",
         [](void* d, void* root) { append(root, createProcessingInstruction(d, "xml", "d")); },
         false},
        {"prefix with a space",
         [](void* d, void* root) { append(root, createElementNS(d, "urn:u", "p q:e")); }, false},
        {"text that is not UTF-8",
         [](void* d, void* root) { append(root, createTextNode(d, "a\xFF")); }, false},
        {"encoded surrogate",
         [](void* d, void* root) { append(root, createTextNode(d, "\xED\xA0\x80")); }, false},
        {"over-long form",
         [](void*, void* root) { setAttribute(root, "a", "\xC0\xBC"); }, false},
        {"past U+10FFFF",
         [](void* d, void* root) { append(root, createCDATASection(d, "\xF4\x90\x80\x80")); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const char* encoding : kEncodings) {
            SCOPED_TRACE(*encoding != '\0' ? encoding : "(none)");
            NewDocument d;
            c.build(d.document, d.root);
            Writer writer;
            setEncoding(writer.handle, encoding);
            const std::string name(encoding);
            const bool holds = c.unicodeEncodingsHoldIt &&
                               (name == "UTF-8" || name.empty() || name == "UTF-16" ||
                                name == "utf-16");
            EXPECT_EQ(writeNode(writer.handle, d.document) != nullptr, holds);
            EXPECT_EQ(writeNode2(writer.handle, fileName(encoding).c_str(), d.document) != 0,
                      holds);
        }
    }
}

// A write that fails leaves the result of the previous one, and the tree, as they were.
TEST(WriterFidelityExports, FailedWriteLeavesTheResultAndTheTree) {
    LoadedDocument good("<r a='1'>t</r>");
    NewDocument bad;
    void* child = append(bad.root, createElement(bad.document, "a b"));
    setAttribute(child, "k", "v");
    Writer writer;
    setFormat(writer.handle, 2);
    setNewLine(writer.handle, "LF");
    const char* result = writeNode(writer.handle, good.document);
    ASSERT_NE(result, nullptr);
    const std::string before = result;
    EXPECT_EQ(before, "<r a=\"1\">t</r>\n\n");
    EXPECT_EQ(writeNode(writer.handle, bad.document), nullptr);
    EXPECT_EQ(std::string(result), before);
    EXPECT_EQ(str(getTagName(child)), "a b");
    EXPECT_EQ(str(getAttribute(child, "k")), "v");
    EXPECT_EQ(str(getTagName(getFirstChild(bad.root))), "a b");
    EXPECT_EQ(writer.write(good.document), before);
}

// Names in the XML namespace or with a reserved prefix, and a declaring attribute against the
// element's own name, as the hosts built them.
TEST(WriterFidelityExports, ReservedPrefixesAndContradictingDeclarations) {
    struct Case {
        const char* label;
        std::function<void*(void* document)> build;  // returns the element to write
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"XML namespace under another prefix",
         [](void* d) { return createElementNS(d, kXMLNamespace, "x:e"); }, "<xml:e/>\n"},
        {"xml prefix bound to another namespace",
         [](void* d) { return createElementNS(d, "urn:z", "xml:e"); },
         "<ns1:e xmlns:ns1=\"urn:z\"/>\n"},
        {"xmlns prefix", [](void* d) { return createElementNS(d, "urn:z", "xmlns:e"); },
         "<ns1:e xmlns:ns1=\"urn:z\"/>\n"},
        {"declaration against the element's prefix",
         [](void* d) {
             void* e = createElementNS(d, "urn:u", "p:e");
             setAttribute(e, "xmlns:p", "urn:other");
             return e;
         },
         "<p:e xmlns:p=\"urn:u\"/>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NewDocument d;
        void* element = c.build(d.document);
        ASSERT_NE(element, nullptr);
        append(d.root, element);
        Writer writer;
        setNewLine(writer.handle, "LF");
        EXPECT_EQ(writer.write(element), c.expected);
        for (const char* encoding : kReadableEncodings)
            expectReadsBackTheSame(d.document, encoding);
    }
}

}  // namespace
