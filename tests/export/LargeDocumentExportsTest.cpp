// Very deep and very wide documents through the exports: load, write, reload, build, release.
#include <string>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

using exporttest::LoadedDocument;
using exporttest::NewDocument;
using exporttest::Writer;

namespace {

// At this many levels, a walk that took a call frame for each one would risk running out of stack.
constexpr int kDepth = 100000;
constexpr int kWidth = 1000000;

// For a depth of 2 this gives "<e><e>x</e></e>". Each level takes 7 bytes, so reserving 8 also
// covers the single "x" and avoids reallocation.
std::string nested(int depth) {
    std::string xml;
    xml.reserve(static_cast<std::size_t>(depth) * 8);
    for (int i = 0; i < depth; ++i)
        xml += "<e>";
    xml += "x";
    for (int i = 0; i < depth; ++i)
        xml += "</e>";
    return xml;
}

// For a width of 2 this gives "<r><c/><c/></r>": 4 bytes for each child and 7 for the root's tags.
std::string wide(int width) {
    std::string xml = "<r>";
    xml.reserve(static_cast<std::size_t>(width) * 4 + 8);
    for (int i = 0; i < width; ++i)
        xml += "<c/>";
    return xml + "</r>";
}

}  // namespace

TEST(LargeDocuments, DeepLoadWriteReload) {
    const std::string xml = nested(kDepth);
    LoadedDocument d(xml.c_str());
    ASSERT_NE(d.document, nullptr);
    void* node = getDocumentElement(d.document);
    int depth = 0;
    // Type 1 is an element, so the walk stops at the innermost text node, which the data check
    // below then reads.
    for (; getNodeType(node) == 1; node = getFirstChild(node))
        ++depth;
    EXPECT_EQ(depth, kDepth);
    EXPECT_STREQ(getData(node), "x");
    Writer writer;
    setFormat(writer.handle, 2);
    const std::string written = writer.write(d.document);
    // Format 2 leaves out the XML declaration, so the output is the input plus the two line ends
    // that follow a document. Comparing inside EXPECT_TRUE keeps 700,001 bytes of text out of a
    // failure message.
    EXPECT_TRUE(written == xml + "\r\n\r\n") << written.size() << " bytes written";
    LoadedDocument again(written.c_str());
    ASSERT_NE(again.document, nullptr);
}

TEST(LargeDocuments, WideLoadWriteReload) {
    const std::string xml = wide(kWidth);
    LoadedDocument d(xml.c_str());
    ASSERT_NE(d.document, nullptr);
    void* root = getDocumentElement(d.document);
    void* children = getChildNodes(root);
    EXPECT_EQ(getLength2(children), kWidth);
    EXPECT_NE(item(children, kWidth - 1), nullptr);
    EXPECT_EQ(item(children, kWidth), nullptr);
    // The list is released before the document it came from, as the fixture expects.
    release(children);
    Writer writer;
    setFormat(writer.handle, 2);
    const std::string written = writer.write(d.document);
    EXPECT_TRUE(written == xml + "\r\n\r\n") << written.size() << " bytes written";
    LoadedDocument again(written.c_str());
    EXPECT_NE(again.document, nullptr);
}

TEST(LargeDocuments, DeepTreeBuiltThroughTheExports) {
    NewDocument d("e", 4);
    void* parent = d.root;
    // Starts at 1 because the root is already the first level.
    for (int i = 1; i < kDepth; ++i) {
        void* child = createElement(d.document, "e");
        ASSERT_EQ(appendChild(parent, child), child);
        // The tree keeps its own reference, so the child stays valid as the next parent after this
        // release.
        release(child);
        parent = child;
    }
    void* copy = cloneNode(d.root, 1);
    ASSERT_NE(copy, nullptr);
    Writer writer;
    setFormat(writer.handle, 2);
    // The innermost element is empty and written as "<e/>", so there is one pair of tags fewer
    // than levels: a depth of 3 would give "<e><e><e/></e></e>".
    const std::string expected = [] {
        std::string xml;
        for (int i = 1; i < kDepth; ++i)
            xml += "<e>";
        xml += "<e/>";
        for (int i = 1; i < kDepth; ++i)
            xml += "</e>";
        return xml;
    }();
    // An element written by itself ends with one line end, a document with two.
    EXPECT_TRUE(writer.write(copy) == expected + "\r\n");
    release(copy);
    EXPECT_TRUE(writer.write(d.document) == expected + "\r\n\r\n");
    // The operations that walk a whole subtree keep their own stacks too.
    EXPECT_EQ(normalize(d.root), 1);
    void* all = getElementsByTagName2(d.document, "e");
    EXPECT_EQ(getLength2(all), kDepth);
    // The list is in document order, so its last item is the deepest element.
    EXPECT_EQ(item(all, kDepth - 1), parent);
    release(all);
    NewDocument other("o", 4);
    void* imported = importNode(other.document, d.root, 1);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(appendChild(other.root, imported), imported);
    release(imported);
    // Added only now, since a text in the innermost element would change the output compared
    // above.
    void* deepest = createTextNode(d.document, "t");
    appendChild(parent, deepest);
    release(deepest);
    // Cuts off all levels below the root in one step, so the release also has to deal with a deep
    // tree that is no longer attached.
    EXPECT_NE(removeChild(d.root, getFirstChild(d.root)), nullptr);
    // The document's release frees all levels without deep recursion.
}

TEST(LargeDocuments, DeepStream) {
    const std::string xml = nested(kDepth);
    // Counting is enough here; a Recorder would store more than 200,000 strings.
    exporttest::ElementCounter host;
    EXPECT_EQ(XMLStringToSAX(xml.c_str(), &host), 1);
    EXPECT_EQ(host.deepest, kDepth);
    // Back at zero only if each start had its end.
    EXPECT_EQ(host.depth, 0);
}
