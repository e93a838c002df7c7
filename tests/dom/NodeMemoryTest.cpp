#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "dom/Element.h"
#include "dom/Text.h"
#include "support/DomTesting.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

// The text of node i of document d: unique to both, of a length that puts it in the node, among
// the node pages or in blocks of its own.
std::string textOf(int d, int i) {
    static const std::size_t lengths[] = {3, 24, 90, 300};
    std::string text = "d" + std::to_string(d) + "n" + std::to_string(i) + ":";
    const std::size_t length = lengths[static_cast<std::size_t>(i) % 4];
    while (text.size() < length)
        text += static_cast<char>('a' + (text.size() + static_cast<std::size_t>(d)) % 26);
    return text;
}

// A document of count elements, each holding its text, its own name and an attribute.
Document* makeDocument(int d, int count) {
    Document* doc = newDocument();
    Element* root = appendElement(doc, doc, "root");
    for (int i = 0; i < count; ++i) {
        Element* e = appendElement(doc, root, "e" + std::to_string(i % 40));
        e->setAttribute("i", std::to_string(i));
        Text* text = doc->createTextNode(textOf(d, i));
        e->appendChild(text);
        text->release();
    }
    return doc;
}

// Empty when document d is as made; else what differs first.
std::string checkDocument(Document* doc, int d, int count) {
    int i = 0;
    for (Node* n = doc->getDocumentElement()->getFirstChild(); n != nullptr;
         n = n->getNextSibling(), ++i) {
        auto* e = static_cast<Element*>(n);
        if (e->getNodeName() != "e" + std::to_string(i % 40) ||
            e->getAttribute("i") != std::to_string(i) ||
            e->getFirstChild()->getNodeValue() != textOf(d, i))
            return "document " + std::to_string(d) + ", node " + std::to_string(i);
    }
    return i == count ? "" : "document " + std::to_string(d) + " has " + std::to_string(i);
}

// Sizes from an empty tree to one past the smaller blocks, several documents of each alive at
// once, so that their blocks lie side by side and are given back and taken again in between.
const int kCounts[] = {0, 1, 12, 40, 150, 600, 3000};

}  // namespace

TEST(NodeMemory, DocumentsOfEverySizeKeepTheirNodesApart) {
    struct Made {
        Document* doc;
        int id;
        int count;
    };
    std::vector<Made> alive;
    int next = 0;
    for (int round = 0; round < 4; ++round) {
        for (const int count : kCounts) {
            alive.push_back({makeDocument(next, count), next, count});
            ++next;
        }
        // Every other one goes; the next round's take the blocks given back.
        std::vector<Made> kept;
        for (std::size_t i = 0; i < alive.size(); ++i) {
            EXPECT_EQ(checkDocument(alive[i].doc, alive[i].id, alive[i].count), "");
            if (i % 2 == 0)
                alive[i].doc->release();
            else
                kept.push_back(alive[i]);
        }
        alive = kept;
    }
    for (const Made& made : alive) {
        EXPECT_EQ(checkDocument(made.doc, made.id, made.count), "");
        made.doc->release();
    }
}

// Nodes that outlive their document, released on threads other than the one that made them,
// some after that thread has ended.
TEST(NodeMemory, NodesOutliveTheirDocumentOnOtherThreads) {
    for (const int count : kCounts) {
        SCOPED_TRACE(count);
        std::vector<Node*> held;
        std::thread maker([&] {
            Document* doc = makeDocument(count, count);
            for (Node* n = doc->getDocumentElement()->getFirstChild(); n != nullptr;
                 n = n->getNextSibling()) {
                n->getFirstChild()->addRef();
                held.push_back(n->getFirstChild());
            }
            held.push_back(doc);  // released by the reader below, before the nodes
        });
        maker.join();
        std::thread reader([&] {
            held.back()->release();
            held.pop_back();
            for (std::size_t i = 0; i < held.size(); ++i) {
                EXPECT_EQ(held[i]->getNodeValue(), textOf(count, static_cast<int>(i)));
                if (i % 2 == 1)
                    held[i]->release();
            }
        });
        reader.join();
        // This thread makes documents of its own in between, then lets the rest go.
        Document* other = makeDocument(1000 + count, count);
        EXPECT_EQ(checkDocument(other, 1000 + count, count), "");
        for (std::size_t i = 0; i < held.size(); i += 2) {
            EXPECT_EQ(held[i]->getNodeValue(), textOf(count, static_cast<int>(i)));
            held[i]->release();
        }
        other->release();
    }
}
