// Child lists, tag lists and attribute maps that follow the tree as it changes.
#include <gtest/gtest.h>

#include "dom/DocumentFragment.h"
#include "support/DomTesting.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

TEST(LiveLists, FragmentListsEmptyWhenItsChildrenMoveOut) {
    Ref<Document> doc(newDocument());
    Element* r = appendElement(doc, doc, "r");
    Ref<DocumentFragment> f(doc->createDocumentFragment());
    for (const char* name : {"a", "b", "c"})
        appendElement(doc, f, name);
    Ref<ChildNodeList> fromFragment(f->getChildNodes());
    Ref<NodeList> tagsInDocument(doc->getElementsByTagName("*"));
    Ref<ChildNodeList> fromRoot(r->getChildNodes());
    // Positions remembered before the move.
    EXPECT_EQ(fromFragment->item(2)->getNodeName(), "c");
    EXPECT_EQ(tagsInDocument->item(0), r);
    EXPECT_EQ(tagsInDocument->getLength(), 1u);
    EXPECT_EQ(fromRoot->getLength(), 0u);
    r->appendChild(f);
    EXPECT_EQ(fromFragment->getLength(), 0u);
    EXPECT_EQ(fromFragment->item(2), nullptr);
    EXPECT_EQ(tagsInDocument->item(1)->getNodeName(), "a");
    EXPECT_EQ(tagsInDocument->getLength(), 4u);
    EXPECT_EQ(fromRoot->item(2)->getNodeName(), "c");
    EXPECT_EQ(fromRoot->item(0)->getNodeName(), "a");
}

TEST(LiveLists, AttributeMapFollowsAnAttributeMovedToAnotherElement) {
    Ref<Document> doc(newDocument());
    Element* e = appendElement(doc, doc, "e");
    Element* g = appendElement(doc, e, "g");
    for (const char* name : {"a", "b", "c", "d"})
        e->setAttribute(name, name);
    Ref<NamedNodeMap> map(e->getAttributes());
    EXPECT_EQ(map->item(2)->getNodeName(), "c");
    Attr* b = e->getAttributeNode("b");
    b->addRef();
    e->removeAttributeNode(b);
    g->setAttributeNode(b);
    b->release();
    EXPECT_EQ(map->getLength(), 3u);
    EXPECT_EQ(map->item(2)->getNodeName(), "d");
    EXPECT_EQ(map->item(1)->getNodeName(), "c");
    Ref<NamedNodeMap> other(g->getAttributes());
    EXPECT_EQ(other->item(0), b);
}

}  // namespace
