#include <gtest/gtest.h>

#include "support/DomTesting.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

constexpr int kDepth = 100000;
constexpr std::uint32_t kWidth = 1000000;
constexpr std::uint32_t kAttributes = 100000;

// A chain of kDepth elements below the document, each holding two text nodes before its child
// element; returns the deepest element.
Element* buildChain(Document* doc, int depth) {
    ContainerNode* parent = doc;
    Element* last = nullptr;
    for (int i = 0; i < depth; ++i) {
        Element* e = doc->createElement("e");
        parent->appendChild(e);
        e->release();
        for (const char* data : {"x", "y"}) {
            Text* t = doc->createTextNode(data);
            e->appendChild(t);
            t->release();
        }
        parent = last = e;
    }
    return last;
}

TEST(DeepTree, EveryWalkWorksWithoutExhaustingTheStack) {
    Ref<Document> doc(newDocument());
    Element* deepest = buildChain(doc, kDepth);
    Element* root = doc->getDocumentElement();

    // The ancestor check walks all the way up.
    EXPECT_EQ(codeOf([&] { deepest->appendChild(root); }), 0x4421);

    {
        Ref<NodeList> all(doc->getElementsByTagName("e"));
        EXPECT_EQ(all->getLength(), static_cast<std::uint32_t>(kDepth));
        EXPECT_EQ(all->item(kDepth - 1), deepest);
        Ref<NodeList> ns(doc->getElementsByTagNameNS("*", "*"));
        EXPECT_EQ(ns->getLength(), static_cast<std::uint32_t>(kDepth));
    }

    Ref<Node> copy(root->cloneNode(true));
    Node* copyDeepest = copy.get();
    int levels = 1;
    while (copyDeepest->getLastChild()->getNodeType() == ELEMENT_NODE) {
        copyDeepest = copyDeepest->getLastChild();
        ++levels;
    }
    EXPECT_EQ(levels, kDepth);
    EXPECT_EQ(childNames(copyDeepest), "#text'x',#text'y'");

    Document* other = newDocument();
    {
        Ref<Node> imported(other->importNode(root, true));
        EXPECT_EQ(imported->getLastChild()->getLastChild()->getOwnerDocument(), other);
        other->appendChild(imported);
    }

    // A listener at the top sees an event from the bottom.
    EventRecorder recorder;
    root->addEventListener(kDOMCharacterDataModified, &recorder, true);
    static_cast<Text*>(deepest->getFirstChild())->appendData("!");
    EXPECT_EQ(recorder.take().size(), 1u);
    root->removeEventListener(kDOMCharacterDataModified, &recorder, true);

    root->normalize();
    EXPECT_EQ(childNames(deepest), "#text'x!y'");

    // Detached and dropped: freed by the drain, level after level.
    doc->removeChild(root);
    doc->drainReleasePool();
    EXPECT_EQ(doc->getFirstChild(), nullptr);
    other->release();  // frees the imported chain with the document
}

TEST(DeepTree, ChainLinkedAtTheTailIsFreedWithTheDocument) {
    Ref<Document> doc(newDocument());
    doc->suspendEvents();
    ContainerNode* parent = doc;
    for (int i = 0; i < kDepth; ++i) {
        Element* e = doc->createElement("e");
        parent->linkLastChild(e);
        e->release();
        parent = e;
    }
    doc->resumeEvents();
    EXPECT_EQ(doc->getDocumentElement()->countReferences(), 1);
}

TEST(WideTree, MillionChildrenAtArraySpeed) {
    Ref<Document> doc(newDocument());
    Element* root = doc->createElement("r");
    doc->appendChild(root);
    root->release();
    for (std::uint32_t i = 0; i < kWidth; ++i) {
        Element* child = doc->createElement("c");
        root->appendChild(child);
        child->release();
    }
    Ref<ChildNodeList> list(root->getChildNodes());
    ASSERT_EQ(list->getLength(), kWidth);
    Node* previous = nullptr;
    for (std::uint32_t i = 0; i < list->getLength(); ++i) {
        Node* node = list->item(i);
        ASSERT_EQ(node->getPreviousSibling(), previous);
        previous = node;
    }
    EXPECT_EQ(root->getLastChild(), previous);
    // Attribute changes leave the list's place alone.
    for (std::uint32_t i = 0; i < kWidth / 5; ++i)
        static_cast<Element*>(list->item(i))->setAttribute("k", "v");
    EXPECT_EQ(static_cast<Element*>(list->item(kWidth / 5 - 1))->getAttribute("k"), "v");
    for (std::uint32_t i = kWidth; i-- > kWidth - 1000;)  // backwards is as quick
        ASSERT_NE(list->item(i), nullptr);

    Node* middle = list->item(kWidth / 2);
    root->removeChild(middle);
    EXPECT_EQ(list->getLength(), kWidth - 1);
    EXPECT_NE(list->item(kWidth / 2), middle);

    Ref<NodeList> byName(root->getElementsByTagName("c"));
    std::uint32_t seen = 0;
    for (std::uint32_t i = 0; byName->item(i) != nullptr; ++i)
        ++seen;
    EXPECT_EQ(seen, kWidth - 1);
    EXPECT_EQ(byName->getLength(), kWidth - 1);

    Ref<Node> copy(root->cloneNode(true));
    EXPECT_EQ(Ref<ChildNodeList>(copy->getChildNodes())->getLength(), kWidth - 1);
}

TEST(WideTree, HundredThousandAttributes) {
    Ref<Document> doc(newDocument(2 * kAttributes + 1));
    Element* e = doc->createElement("e");
    doc->appendChild(e);
    e->release();
    for (std::uint32_t i = 0; i < kAttributes; ++i)
        e->setAttribute("a" + std::to_string(i), std::to_string(i));
    e->setAttribute("a5", "again");  // a replacement moves it to the end
    Ref<NamedNodeMap> map(e->getAttributes());
    ASSERT_EQ(map->getLength(), kAttributes);
    for (std::uint32_t i = 0; i + 1 < map->getLength(); ++i) {
        const std::uint32_t n = i < 5 ? i : i + 1;
        ASSERT_EQ(map->item(i)->getNodeName(), "a" + std::to_string(n));
    }
    EXPECT_EQ(map->item(kAttributes - 1)->getNodeValue(), "again");
    EXPECT_EQ(e->getAttribute("a99999"), "99999");

    {
        Ref<Element> copy(static_cast<Element*>(e->cloneNode(false)));
        EXPECT_EQ(copy->attributeCount(), kAttributes);
        EXPECT_EQ(copy->getAttribute("a77777"), "77777");
    }
    Ref<Document> other(newDocument(2 * kAttributes + 1));
    {
        Ref<Element> imported(static_cast<Element*>(other->importNode(e, false)));
        EXPECT_EQ(imported->getAttributeNode("a12345")->getOwnerDocument(), other);
        EXPECT_EQ(imported->getAttribute("a12345"), "12345");
    }
    for (std::uint32_t i = 0; i < kAttributes; i += 2)
        e->removeAttribute("a" + std::to_string(i));
    EXPECT_EQ(map->getLength(), kAttributes / 2);
    EXPECT_EQ(map->item(0)->getNodeName(), "a1");
    map.reset();
}

}  // namespace
