/*
 * Checks how an element keeps its attributes: as a linked list in insertion order, which lookups,
 * clones and the named node map must agree with. Changes are followed through the DOMAttrModified
 * events they fire, where change 1 is a modification, 2 an addition and 3 a removal. The
 * recorder's take returns the log and empties it, so tests also call it to discard the events of
 * their own setup. An attribute taken off its element stays valid for the rest of a test because
 * the document's release pool holds it.
 */
#include <gtest/gtest.h>

#include "dom/AttrMap.h"
#include "dom/Element.h"
#include "dom/NamePool.h"
#include "dom/UnspecAttr.h"
#include "support/DomTesting.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

using Log = std::vector<std::string>;

// An element e in a document whose events are recorded.
class Attributes : public ::testing::Test {
protected:
    // The element pointer stays valid after release because the tree holds a reference. Listening
    // starts last, so the insertion of e is not in the log.
    void SetUp() override {
        doc = newDocument();
        e = doc->createElement("e");
        doc->appendChild(e);
        e->release();
        recorder.listenOn(doc);
    }
    void TearDown() override { doc->release(); }

    // Walks the sibling links from the first attribute and gives name=value pairs in list order,
    // such as b=2,a=3.
    std::string names() {
        std::string text;
        for (Attr* a = e->firstAttribute(); a != nullptr;
             a = static_cast<Attr*>(a->getNextSibling()))
            text += (text.empty() ? "" : ",") + a->getName() + "=" + a->getValue();
        return text;
    }

    Document* doc = nullptr;
    Element* e = nullptr;
    EventRecorder recorder;
};

// Setting a known name does not change the value in place: the old node is removed and a new one
// appended, which fires a removal and then an addition and moves a behind b. Code that must keep
// the node and its position has to call setValue on the attribute.
TEST_F(Attributes, SetAttributeAlwaysPutsANewNodeAtTheEnd) {
    e->setAttribute("a", "1");
    Attr* first = e->getAttributeNode("a");
    e->setAttribute("b", "2");
    e->setAttribute("a", "3");
    EXPECT_EQ(names(), "b=2,a=3");
    EXPECT_NE(e->getAttributeNode("a"), first);
    EXPECT_EQ(recorder.take(), (Log{"DOMAttrModified e related=a a change=2 ''->'1'",
                                    "DOMAttrModified e related=b b change=2 ''->'2'",
                                    "DOMAttrModified e related=a a change=3 '1'->''",
                                    "DOMAttrModified e related=a a change=2 ''->'3'"}));
    EXPECT_EQ(first->getOwnerElement(), nullptr);  // parked in the pool, still valid
    EXPECT_EQ(e->getAttributeNode("b")->countReferences(), 1);
}

TEST_F(Attributes, LookupsOfMissingNamesGiveEmptyOrNull) {
    e->setAttribute("a", "1");
    EXPECT_EQ(e->getAttribute("missing"), "");
    EXPECT_EQ(e->getAttributeNS("", "missing"), "");
    EXPECT_EQ(e->getAttributeNode("missing"), nullptr);
    EXPECT_FALSE(e->hasAttribute("missing"));
    EXPECT_TRUE(e->hasAttribute("a"));
    recorder.take();
    e->removeAttribute("missing");
    e->removeAttributeNS("u", "missing");
    EXPECT_EQ(names(), "a=1");
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(Attributes, NamesWithoutNamespaceHaveEmptyLocalName) {
    Attr* plain = doc->createAttribute("x:y");
    EXPECT_EQ(plain->getPrefix(), "x");
    EXPECT_EQ(plain->getLocalName(), "");
    EXPECT_EQ(plain->getNamespaceURI(), "");
    e->setAttributeNode(plain);
    plain->release();
    e->setAttributeNS("urn:u", "p:y", "ns");
    // A plain attribute has both an empty URI and an empty local name, so asking for that pair
    // finds x:y.
    EXPECT_EQ(e->getAttributeNodeNS("", ""), plain);
    EXPECT_EQ(e->getAttributeNS("urn:u", "y"), "ns");
    EXPECT_TRUE(e->hasAttributeNS("urn:u", "y"));
    EXPECT_EQ(e->getAttributeNodeNS("urn:u", "y")->getPrefix(), "p");
    // Replacement by namespace and local name, whatever the prefix.
    e->setAttributeNS("urn:u", "q:y", "again");
    EXPECT_EQ(names(), "x:y=,q:y=again");
    e->removeAttributeNS("urn:u", "y");
    EXPECT_EQ(names(), "x:y=");
}

TEST_F(Attributes, AttributesAreLeavesLinkedToTheirElement) {
    e->setAttribute("a", "1");
    e->setAttribute("b", "2");
    Attr* a = e->getAttributeNode("a");
    Attr* b = e->getAttributeNode("b");
    EXPECT_EQ(a->getNextSibling(), b);
    EXPECT_EQ(b->getPreviousSibling(), a);
    EXPECT_EQ(a->getPreviousSibling(), nullptr);
    EXPECT_EQ(a->getParentNode(), nullptr);
    EXPECT_EQ(a->getOwnerElement(), e);
    EXPECT_EQ(a->getNodeType(), ATTRIBUTE_NODE);
    EXPECT_TRUE(a->getSpecified());
    EXPECT_FALSE(a->hasChildNodes());
    EXPECT_EQ(e->getFirstChild(), nullptr);  // attributes are no children
    EXPECT_TRUE(e->hasAttributes());
}

TEST_F(Attributes, SetAttributeNodeRefusals) {
    Ref<Document> other(newDocument());
    Ref<Attr> foreign(other->createAttribute("f"));
    e->setAttribute("a", "1");
    Element* f = doc->createElement("f");
    doc->appendChild(f);
    f->release();
    recorder.take();
    // Each action runs inside codeOf and must throw the code at the same index of the table below.
    // An owned attribute is refused even by the element that owns it; it has to be removed first.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"other document",
         [&] {
             e->setAttributeNode(foreign);
         }},
        {"owned by this element",
         [&] {
             e->setAttributeNode(e->getAttributeNode("a"));
         }},
        {"owned by another",
         [&] {
             f->setAttributeNodeNS(e->getAttributeNode("a"));
         }},
        {"remove a stranger",
         [&] {
             f->removeAttributeNode(e->getAttributeNode("a"));
         }},
        {"map: not an attribute",
         [&] {
             Ref<NamedNodeMap>(e->getAttributes())->setNamedItem(f);
         }},
    };
    const int codes[] = {0x4422, 0x4428, 0x4428, 0x4426, 0x4421};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        EXPECT_EQ(codeOf(cases[i].second), codes[i]);
        // A refused call must leave no trace, neither in the list nor in the log.
        EXPECT_EQ(names(), "a=1");
        EXPECT_TRUE(recorder.take().empty());
    }
}

TEST_F(Attributes, SetValueFiresOnlyWhenAttached) {
    Attr* loose = doc->createAttribute("v");
    loose->setValue("1");
    loose->setNodeValue("2");
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_EQ(loose->getNodeValue(), "2");
    e->setAttributeNode(loose);
    loose->release();
    recorder.take();
    loose->setValue("3");
    EXPECT_EQ(recorder.take(), Log{"DOMAttrModified e related=v v change=1 '2'->'3'"});
    // After this the list no longer holds the node, and the test gave up its own reference
    // earlier; the release pool keeps it alive for the setValue below.
    EXPECT_EQ(e->removeAttributeNode(loose), loose);
    EXPECT_EQ(recorder.take(), Log{"DOMAttrModified e related=v v change=3 '3'->''"});
    loose->setValue("4");
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(Attributes, CloneCopiesAttributesInOrderWithTheirClass) {
    e->setAttribute("a", "1");
    // Built by hand with a name interned in this document's own pool. It reports itself as not
    // specified, which a copy must preserve.
    Attr* unspec = new UnspecAttr(doc, doc->getNamePool().intern("", "", "d"), "dflt");
    e->setAttributeNode(unspec);
    unspec->release();
    e->setAttribute("b", "2");
    Text* t = doc->createTextNode("t");
    e->appendChild(t);
    t->release();

    // Even a shallow clone copies the attributes, but it leaves out the text child.
    Ref<Element> copy(static_cast<Element*>(e->cloneNode(false)));
    EXPECT_FALSE(copy->hasChildNodes());
    std::string seen;
    for (Attr* a = copy->firstAttribute(); a; a = static_cast<Attr*>(a->getNextSibling()))
        seen += a->getName() + "=" + a->getValue() + (a->getSpecified() ? "+" : "-") + " ";
    EXPECT_EQ(seen, "a=1+ d=dflt- b=2+ ");
    EXPECT_EQ(copy->getAttributeNode("a")->getOwnerElement(), copy.get());
    EXPECT_NE(copy->getAttributeNode("a"), e->getAttributeNode("a"));

    // A cloned attribute belongs to no element and points to the same name entry as its source.
    Ref<Node> attrCopy(unspec->cloneNode(true));
    EXPECT_FALSE(static_cast<Attr*>(attrCopy.get())->getSpecified());
    EXPECT_EQ(static_cast<Attr*>(attrCopy.get())->getOwnerElement(), nullptr);
    EXPECT_EQ(static_cast<Attr*>(attrCopy.get())->getNameEntry(), unspec->getNameEntry());
}

TEST_F(Attributes, MapIsALiveViewOfTheList) {
    // Taken while the element has no attributes, so whatever is found later shows that the map
    // reads the list and holds no copy.
    Ref<NamedNodeMap> map(e->getAttributes());
    EXPECT_EQ(map->getLength(), 0u);
    e->setAttribute("a", "1");
    e->setAttributeNS("urn:u", "p:b", "2");
    EXPECT_EQ(map->getLength(), 2u);
    EXPECT_EQ(map->item(1)->getNodeName(), "p:b");
    EXPECT_EQ(map->item(2), nullptr);
    EXPECT_EQ(map->getNamedItem("a"), e->getAttributeNode("a"));
    EXPECT_EQ(map->getNamedItemNS("urn:u", "b")->getNodeValue(), "2");

    Attr* c = doc->createAttribute("c");
    EXPECT_EQ(map->setNamedItem(c), nullptr);
    c->release();
    Attr* c2 = doc->createAttribute("c");
    EXPECT_EQ(map->setNamedItem(c2), c);
    c2->release();
    Attr* b2 = doc->createAttributeNS("urn:u", "b");
    // The unprefixed b replaces p:b, as the match is by URI and local name, and goes to the end:
    // a, p:b, c becomes a, c, b.
    EXPECT_EQ(map->setNamedItemNS(b2)->getNodeName(), "p:b");
    b2->release();
    EXPECT_EQ(map->item(0)->getNodeName(), "a");
    EXPECT_EQ(map->item(1)->getNodeName(), "c");
    EXPECT_EQ(map->item(2)->getNodeName(), "b");

    EXPECT_EQ(map->removeNamedItem("missing"), nullptr);
    EXPECT_EQ(map->removeNamedItemNS("urn:u", "missing"), nullptr);
    EXPECT_EQ(map->removeNamedItem("a")->getNodeName(), "a");
    EXPECT_EQ(map->removeNamedItemNS("urn:u", "b")->getNodeName(), "b");
    EXPECT_EQ(map->getLength(), 1u);
    EXPECT_EQ(map->item(0)->getNodeName(), "c");

    Ref<Text> text(doc->createTextNode("t"));
    // A text node has no map at all, while an element without attributes still gives an empty one.
    EXPECT_EQ(text->getAttributes(), nullptr);
    EXPECT_FALSE(text->hasAttributes());
}

TEST_F(Attributes, ElementWithManyAttributesAnswersLikeAShortOne) {
    // Past a few attributes lookups go through an index; replacements, removals and duplicates
    // by name must still find what a walk of the list would find.
    for (int i = 0; i < 50; ++i)
        e->setAttribute("a" + std::to_string(i), std::to_string(i));
    Attr* plain = doc->createAttribute("p:x");
    e->setAttributeNode(plain);
    plain->release();
    e->setAttributeNS("urn:u", "p:x", "ns");  // the same qualified name, another triple
    // Two attributes now have the qualified name p:x, and a lookup by name finds the one earlier
    // in the list.
    EXPECT_EQ(e->getAttributeNode("p:x"), plain);
    // The 50 numbered attributes and the plain p:x all match this pair of empty strings, so the
    // first in the list is the answer.
    EXPECT_EQ(e->getAttributeNodeNS("", ""), e->getAttributeNode("a0"));
    EXPECT_EQ(e->getAttributeNodeNS("urn:u", "x")->getValue(), "ns");
    e->removeAttributeNode(plain);
    // With the plain one gone, the same name leads to the namespaced attribute. An index that kept
    // one node per name and merely erased it would lose this one.
    EXPECT_EQ(e->getAttribute("p:x"), "ns");
    e->setAttribute("a7", "seven");
    e->removeAttribute("a8");
    EXPECT_EQ(e->getAttribute("a7"), "seven");
    EXPECT_FALSE(e->hasAttribute("a8"));
    // 50 numbered plus 2 makes 52; the plain p:x and a8 were removed and a7 was replaced, which
    // leaves 50. The order is a0 to a6, a9 to a49, p:x, a7, so the last two are at 48 and 49.
    EXPECT_EQ(e->attributeCount(), 50u);
    Ref<NamedNodeMap> map(e->getAttributes());
    EXPECT_EQ(map->item(48)->getNodeName(), "p:x");
    EXPECT_EQ(map->item(49)->getNodeName(), "a7");
    for (int i = 0; i < 50; ++i) {
        if (i == 7 || i == 8)
            continue;
        const std::string name = "a" + std::to_string(i);
        SCOPED_TRACE(name);
        EXPECT_EQ(e->getAttribute(name), std::to_string(i));
    }
}

TEST(ElementNode, AttributeHeldElsewhereForgetsItsDestroyedElement) {
    Ref<Document> doc(newDocument());
    Element* e = doc->createElement("e");
    Attr* kept = doc->createAttribute("k");
    e->setAttributeNode(kept);  // the test keeps its own reference
    e->setAttribute("other", "1");
    // The element was never put into the tree, so this destroys it. It drops its reference to
    // kept, leaving the test's, and clears the owner and sibling links that would otherwise
    // dangle.
    e->release();
    EXPECT_EQ(kept->getOwnerElement(), nullptr);
    EXPECT_EQ(kept->getNextSibling(), nullptr);
    EXPECT_EQ(kept->countReferences(), 1);
    Ref<Element> f(doc->createElement("f"));
    f->setAttributeNode(kept);  // free again, so it may join another element
    kept->release();
    EXPECT_EQ(f->getAttribute("k"), "");
}

TEST(ElementNode, NameAndValue) {
    Ref<Document> doc(newDocument());
    Ref<Element> plain(doc->createElement("p:q"));
    EXPECT_EQ(plain->getTagName(), "p:q");
    EXPECT_EQ(plain->getNodeName(), "p:q");
    EXPECT_EQ(plain->getLocalName(), "");
    EXPECT_EQ(plain->getNamespaceURI(), "");
    EXPECT_EQ(plain->getNodeValue(), "");
    // An element has no value: reading gives an empty string and writing is refused.
    EXPECT_EQ(codeOf([&] { plain->setNodeValue("v"); }), 0x4424);
    EXPECT_FALSE(plain->hasAttributes());
    Ref<NamedNodeMap> map(plain->getAttributes());
    EXPECT_NE(map.get(), nullptr);
    EXPECT_EQ(map->getLength(), 0u);
}

}  // namespace
