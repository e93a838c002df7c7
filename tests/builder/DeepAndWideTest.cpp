// builder/DeepAndWideTest.cpp
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/CSAXDOMParser.h"
#include "builder/DOMBuilder.h"
#include "dom/Document.h"
#include "dom/Element.h"
#include "sax/CAttributes.h"
#include "sax/CContentHandler.h"
#include "sax/CLexicalHandler.h"
#include "sax/SAXIdentifiers.h"
#include "support/BuilderTree.h"

namespace Tessel::XML {
namespace {

using testing::buildFromText;
using testing::DocumentHolder;

// Counts events and checks that they nest, without keeping them.
class CountingHandler : public CContentHandler, public CLexicalHandler {
public:
    long starts = 0, ends = 0, texts = 0, comments = 0, depth = 0, maxDepth = 0;

    void setDocumentLocator(CLocator*) override {}
    void startDocument() override {}
    void endDocument() override {}
    void startElement(const std::string&, const std::string&, const std::string&,
                      const CAttributes&) override {
        ++starts;
        if (++depth > maxDepth)
            maxDepth = depth;
    }
    void endElement(const std::string&, const std::string&, const std::string&) override {
        ++ends;
        --depth;
    }
    void characters(const char*, int, int) override { ++texts; }
    void ignorableWhitespace(const char*, int, int) override {}
    void processingInstruction(const std::string&, const std::string&) override {}
    void startPrefixMapping(const std::string&, const std::string&) override {}
    void endPrefixMapping(const std::string&) override {}
    void skippedEntity(const std::string&) override {}
    void startDTD(const std::string&, const std::string&, const std::string&) override {}
    void endDTD() override {}
    void startEntity(const std::string&) override {}
    void endEntity(const std::string&) override {}
    void startCDATA() override {}
    void endCDATA() override {}
    void comment(const char*, int, int) override { ++comments; }
};

CountingHandler replay(Node* node) {
    CountingHandler handler;
    CSAXDOMParser source;
    source.setContentHandler(&handler);
    source.setProperty(SAXIdentifiers::kLexicalHandler,
                       static_cast<void*>(static_cast<CLexicalHandler*>(&handler)));
    source.parseNode(node);
    return handler;
}

std::string repeat(const std::string& piece, long times) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (long i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(DeepDocument, HundredThousandLevelsLoadReplayAndFree) {
    const long depth = 100000;
    const std::string xml = repeat("<a>", depth) + "x" + repeat("</a>", depth);
    DOMBuilder builder;
    builder.setFeature("white-space-in-element-content", false);
    DocumentHolder document(buildFromText(builder, xml));
    long levels = 0;
    Node* node = document->getDocumentElement();
    for (; node != nullptr && node->getNodeType() == ELEMENT_NODE; node = node->getFirstChild())
        ++levels;
    EXPECT_EQ(levels, depth);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getNodeValue(), "x");

    const CountingHandler counted = replay(document.document);
    EXPECT_EQ(counted.starts, depth);
    EXPECT_EQ(counted.ends, depth);
    EXPECT_EQ(counted.maxDepth, depth);
    EXPECT_EQ(counted.texts, 1);
}

TEST(WideDocument, MillionChildrenLoadAndReplay) {
    const long children = 1000000;
    const std::string xml =
        "<r>" + repeat("<c/>", children / 2) + repeat("t<!--k-->", children / 4) + "</r>";
    DOMBuilder builder;
    DocumentHolder document(buildFromText(builder, xml));
    long count = 0;
    for (Node* child = document->getDocumentElement()->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
        ++count;
    EXPECT_EQ(count, children);

    const CountingHandler counted = replay(document->getDocumentElement());
    EXPECT_EQ(counted.starts, children / 2 + 1);
    EXPECT_EQ(counted.maxDepth, 2);
    EXPECT_EQ(counted.texts, children / 4);
    EXPECT_EQ(counted.comments, children / 4);
}

// Releasing a loaded document drops plain children in runs; the nodes the host still holds, and
// the ones that own memory of their own, must come out of those runs whole. (Names live in the
// document's pool, so only links and data are read once it is gone.)
TEST(WideDocument, HeldChildrenOutliveTheirDocumentAmongDroppedOnes) {
    const std::string longText(100, 'x');
    const std::string xml = "<r><g h='1'>" + repeat("<c/>", 50) + "<held/>" +
                            repeat("<c k='v'>t</c>", 50) + "<a k='" + longText + "'/>" +
                            "<g><held2>" + longText + "<i/></held2></g>" + repeat("<c/>t", 50) +
                            "</g><!--c--><c/></r>";
    DOMBuilder builder;
    Document* document = buildFromText(builder, xml);
    std::vector<Node*> held;
    Node* group = document->getDocumentElement()->getFirstChild();
    for (Node* child = group->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        Node* inner = child->getNodeName() == "g" ? child->getFirstChild() : child;
        if (inner->getNodeName() == "held" || inner->getNodeName() == "held2") {
            inner->addRef();
            held.push_back(inner);
        }
    }
    ASSERT_EQ(held.size(), 2u);
    document->release();
    for (Node* node : held) {
        EXPECT_EQ(node->getParentNode(), nullptr);
        EXPECT_EQ(node->getPreviousSibling(), nullptr);
        EXPECT_EQ(node->getNextSibling(), nullptr);
    }
    EXPECT_FALSE(held[0]->hasChildNodes());
    ASSERT_NE(held[1]->getFirstChild(), nullptr);
    EXPECT_EQ(held[1]->getFirstChild()->getNodeValue(), longText);
    EXPECT_EQ(held[1]->getLastChild()->getNodeType(), ELEMENT_NODE);
    for (Node* node : held)
        node->release();  // the sanitizer build reports what the arena lost or kept
}

// The names of node's subtree, children in parentheses: "r(a,#text,b(c))".
std::string outline(const Node* node) {
    std::string text = node->getNodeName();
    if (node->getFirstChild() == nullptr)
        return text;
    text += "(";
    for (const Node* child = node->getFirstChild(); child != nullptr;
         child = child->getNextSibling())
        text += (child == node->getFirstChild() ? "" : ",") + outline(child);
    return text + ")";
}

// A tree may hold copies imported from another document, which live with that document's
// nodes; either document may go first, and the one left keeps its whole tree, the copy with its
// data and attributes included.
TEST(WideDocument, ImportedSubtreesGoWithEitherDocument) {
    DOMBuilder builder;
    const std::string imported = "p(q,#text,q)";
    for (const bool sourceFirst : {true, false}) {
        SCOPED_TRACE(sourceFirst);
        Document* source = buildFromText(builder, "<s><p><q/>text<q k='v'/></p></s>");
        Document* target = buildFromText(builder, "<t>" + repeat("<c/>", 20) + "</t>");
        Node* copy = target->importNode(source->getDocumentElement()->getFirstChild(), true);
        target->getDocumentElement()->insertBefore(copy,
                                                   target->getDocumentElement()->getLastChild());
        copy->release();
        (sourceFirst ? source : target)->release();
        if (sourceFirst) {
            EXPECT_EQ(outline(target->getDocumentElement()),
                      "t(" + repeat("c,", 19) + imported + ",c)");
            EXPECT_EQ(copy->getFirstChild()->getNextSibling()->getNodeValue(), "text");
            EXPECT_EQ(static_cast<Element*>(copy->getLastChild())->getAttribute("k"), "v");
        } else {
            EXPECT_EQ(outline(source->getDocumentElement()), "s(" + imported + ")");
        }
        (sourceFirst ? target : source)->release();
    }
}

}  // namespace
}  // namespace Tessel::XML
