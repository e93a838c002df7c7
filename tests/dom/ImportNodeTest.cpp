// Copies of nodes into another document and its name pool.
#include <gtest/gtest.h>

#include "dom/NamePool.h"
#include "dom/UnspecAttr.h"
#include "support/DomTesting.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

TEST(ImportNode, CopiesIntoThisDocumentAndItsNamePool) {
    Ref<Document> source(newDocument());
    Element* r = appendElement(source, source, "r");
    Element* e = source->createElementNS("urn:u", "p:e");
    r->appendChild(e);
    e->release();
    e->setAttributeNS("urn:u", "p:a", "1");
    Attr* unspec = new UnspecAttr(source, source->getNamePool().intern("", "", "d"), "2");
    e->setAttributeNode(unspec);
    unspec->release();
    appendElement(source, e, "child");

    Ref<Document> target(newDocument());
    Ref<Element> shallow(static_cast<Element*>(target->importNode(e, false)));
    EXPECT_FALSE(shallow->hasChildNodes());
    EXPECT_EQ(shallow->getAttribute("p:a"), "1");

    Ref<Element> copy(static_cast<Element*>(target->importNode(e, true)));
    EXPECT_EQ(copy->getOwnerDocument(), target);
    EXPECT_EQ(copy->getParentNode(), nullptr);
    EXPECT_EQ(copy->countReferences(), 1);
    EXPECT_EQ(copy->getNameEntry(), target->getNamePool().intern("urn:u", "e", "p:e"));
    Attr* a = copy->getAttributeNodeNS("urn:u", "a");
    EXPECT_EQ(a->getOwnerDocument(), target);
    EXPECT_EQ(a->getNameEntry(), target->getNamePool().intern("urn:u", "a", "p:a"));
    EXPECT_FALSE(copy->getAttributeNode("d")->getSpecified());
    Element* child = static_cast<Element*>(copy->getFirstChild());
    EXPECT_EQ(child->getOwnerDocument(), target);
    EXPECT_EQ(child->getNameEntry(), target->getNamePool().intern("", "", "child"));
    EXPECT_EQ(e->getParentNode(), r);
    EXPECT_EQ(e->getOwnerDocument(), source);
    target->getDocumentElement();
    target->appendChild(copy);  // it now belongs here
    EXPECT_EQ(target->getDocumentElement(), copy.get());

    EXPECT_EQ(codeOf([&] { target->importNode(source, true); }), 0x4427);
    Ref<EntityReference> ref(source->createEntityReference("x"));
    EXPECT_EQ(codeOf([&] { target->importNode(ref, false); }), 0x4427);
}

TEST(ImportNode, FullNamePoolRefusesAndLeavesNothingBehind) {
    Ref<Document> source(newDocument());
    Element* r = appendElement(source, source, "r");
    appendElement(source, r, "a");
    appendElement(source, r, "b");
    Ref<Document> target(newDocument(2));
    EXPECT_EQ(codeOf([&] { target->importNode(r, true); }), 0x441D);
    EXPECT_EQ(target->getNamePool().getUsed(), 2u);
}

TEST(ImportNode, RegistersChildrenThenAttributesThenTheElement) {
    // A pool of two holds the names met first: the child's and the attribute's.
    Ref<Document> source(newDocument());
    Element* r = appendElement(source, source, "r");
    r->setAttribute("x", "1");
    appendElement(source, r, "c");
    Ref<Document> target(newDocument(2));
    EXPECT_EQ(codeOf([&] { target->importNode(r, true); }), 0x441D);
    NamePool& pool = target->getNamePool();
    EXPECT_EQ(pool.getUsed(), 2u);
    std::string held;
    for (std::uint32_t i = 0; i < 2; ++i)
        held += pool.slot(i)->qualifiedName;
    EXPECT_EQ(held, "xc");  // 'x' = 120 and 'c' = 99, modulo 2
}

}  // namespace
