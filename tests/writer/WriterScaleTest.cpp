/*
 * Runs the writer over very deep and very wide input, where recursion per level or a search that
 * grows with depth would show as a stack overflow or a very long run. The tests gather the output
 * in a string and look at its length or at chosen pieces of it rather than at a full copy.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/WriterHarness.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

// Depth costs neither stack nor lookups that grow with it: every level looks up its prefix.
TEST(WriterScale, HundredThousandLevelsInANamespace) {
    constexpr int kDepth = 100000;
    std::ostringstream out;
    CXMLWriter2 writer(out, "", false, false, false);
    writer.startDocument();
    for (int i = 0; i < kDepth; ++i)
        writer.startElement("u", "e", "p:e");
    writer.characters("x");
    for (int i = 0; i < kDepth; ++i)
        writer.endElement("u", "e", "p:e");
    writer.endDocument();
    const std::string text = out.str();
    const std::string first = "<p:e xmlns:p=\"u\"><p:e><p:e>";
    ASSERT_GT(text.size(), first.size());
    EXPECT_EQ(text.compare(0, first.size(), first), 0);
    // 17 for the first start tag with its declaration, 5 for each further one, 1 for x, 6 for each
    // end tag and 4 for two line ends.
    EXPECT_EQ(text.size(), 17 + 5 * (kDepth - 1) + 1 + 6 * kDepth + 4);
    EXPECT_EQ(text.substr(text.size() - 16), "</p:e></p:e>\r\n\r\n");
    // From the second level on, the start tag of level n begins at 17 + 5 * (n - 2), here with n =
    // kDepth.
    EXPECT_EQ(text.compare(17 + 5 * (kDepth - 2), 12, "<p:e>x</p:e>"), 0);
}

// Each level needs a new prefix; the search for a free one must not start over at ns1.
TEST(WriterScale, HundredThousandLevelsEachWithNewNamespace) {
    constexpr int kDepth = 100000;
    std::ostringstream out;
    CXMLWriter2 writer(out, "", false, false, false);
    writer.StartFragment();
    for (int i = 0; i < kDepth; ++i) {
        const std::string uri = "u" + std::to_string(i);
        writer.startElement("", "e", "e", attributes({{uri.c_str(), "a", "a", "1"}}));
    }
    for (int i = 0; i < kDepth; ++i)
        writer.endElement("", "e", "e");
    writer.EndFragment();
    const std::string text = out.str();
    // Outer prefixes stay bound while the levels are open, so level 0 takes ns1 and the innermost,
    // level 99999, takes ns100000.
    const std::string last = "<e xmlns:ns100000=\"u99999\" ns100000:a=\"1\"/>";
    EXPECT_NE(text.find(last), std::string::npos);
}

TEST(WriterScale, MillionSiblingsWithNamespacedAttributes) {
    constexpr int kChildren = 1000000;
    std::ostringstream out;
    CXMLWriter2 writer(out, "", false, false, false);
    const CAttributesImpl list = attributes({{"v", "a", "a", "1"}});
    writer.startDocument();
    writer.startElement("", "", "r");
    for (int i = 0; i < kChildren; ++i)
        writer.emptyElement("u", "c", "c", list);
    writer.endElement("", "", "r");
    writer.endDocument();
    // The scope ends with each child, so ns1 is free again for the next one.
    const std::string child = "<c xmlns=\"u\" xmlns:ns1=\"v\" ns1:a=\"1\"/>";
    const std::string text = out.str();
    EXPECT_EQ(text.size(), 3 + child.size() * kChildren + 4 + 4);
    EXPECT_EQ(text.compare(3, child.size(), child), 0);
    EXPECT_EQ(text.compare(text.size() - child.size() - 8, child.size(), child), 0);
}

}  // namespace
