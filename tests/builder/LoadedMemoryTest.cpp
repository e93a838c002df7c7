#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/DOMBuilder.h"
#include "dom/Element.h"
#include "support/BuilderTree.h"

using namespace Tessel::XML;
using Tessel::XML::testing::buildFromText;

namespace {

// The text of element i of a document of count: unique to both, of a length that puts it in
// the node, among the node pages or in blocks of its own.
std::string textOf(int count, int i) {
    static const std::size_t lengths[] = {3, 24, 90, 300};
    std::string text = "c" + std::to_string(count) + "n" + std::to_string(i) + ":";
    const std::size_t length = lengths[static_cast<std::size_t>(i) % 4];
    while (text.size() < length)
        text += static_cast<char>('a' + (text.size() + static_cast<std::size_t>(count)) % 26);
    return text;
}

}  // namespace

// Loaded documents from an empty root to past the smaller blocks, held together, read and
// released in turns: each keeps its names, attributes and text apart from the others'.
TEST(LoadedMemory, DocumentsOfEverySizeHeldTogetherReadAsWritten) {
    const int counts[] = {0, 1, 12, 40, 150, 600, 3000};
    struct Loaded {
        Document* doc;
        int count;
    };
    std::vector<Loaded> docs;
    DOMBuilder builder;
    for (int round = 0; round < 2; ++round) {
        for (const int count : counts) {
            std::string xml = "<root>";
            for (int i = 0; i < count; ++i)
                xml += "<e" + std::to_string(i % 50) + " i='" + std::to_string(i) + "'>" +
                       textOf(count, i) + "</e" + std::to_string(i % 50) + ">";
            xml += "</root>";
            docs.push_back({buildFromText(builder, xml), count});
            ASSERT_NE(docs.back().doc, nullptr);
        }
    }
    auto check = [](const Loaded& loaded) {
        int i = 0;
        for (Node* n = loaded.doc->getDocumentElement()->getFirstChild(); n != nullptr;
             n = n->getNextSibling(), ++i) {
            SCOPED_TRACE(std::to_string(loaded.count) + " elements, element " +
                         std::to_string(i));
            EXPECT_EQ(n->getNodeName(), "e" + std::to_string(i % 50));
            EXPECT_EQ(static_cast<Element*>(n)->getAttribute("i"), std::to_string(i));
            EXPECT_EQ(n->getFirstChild()->getNodeValue(), textOf(loaded.count, i));
        }
        EXPECT_EQ(i, loaded.count);
    };
    for (std::size_t d = 0; d < docs.size(); ++d) {
        check(docs[d]);
        if (d % 2 == 0)
            docs[d].doc->release();
    }
    for (std::size_t d = 1; d < docs.size(); d += 2) {
        check(docs[d]);
        docs[d].doc->release();
    }
}
