// Copies of nodes within their document, and what cannot be copied.
#include <gtest/gtest.h>

#include "dom/DOMImplementation.h"
#include "dom/DocumentFragment.h"
#include "dom/DocumentType.h"
#include "dom/EntityReference.h"
#include "dom/Notation.h"
#include "dom/Text.h"
#include "support/DomTesting.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

// Builds an element with an attribute, four leaf children and a nested element with text, then
// compares a shallow copy, a deep copy and copies of a fragment.
TEST(CloneNode, CopiesWithoutParentAndChildrenOnlyWhenDeep) {
    Ref<Document> doc(newDocument());
    Element* r = doc->createElement("r");
    doc->appendChild(r);
    r->release();
    Element* e = doc->createElement("e");
    r->appendChild(e);
    e->release();
    e->setAttribute("k", "v");
    for (Node* n : std::initializer_list<Node*>{doc->createTextNode("t"), doc->createComment("c"),
                                                doc->createCDATASection("d"),
                                                doc->createProcessingInstruction("p", "q")}) {
        e->appendChild(n);
        // The parent has its own reference after appendChild, so the one from the factory is given
        // up for each node in turn.
        n->release();
    }
    Element* inner = doc->createElement("i");
    e->appendChild(inner);
    inner->release();
    Text* deepText = doc->createTextNode("deep");
    inner->appendChild(deepText);
    deepText->release();

    // Attributes belong to the element itself, so even a shallow copy has them. Only the children
    // are left out.
    Ref<Node> shallow(e->cloneNode(false));
    EXPECT_EQ(shallow->getParentNode(), nullptr);
    EXPECT_FALSE(shallow->hasChildNodes());
    EXPECT_EQ(static_cast<Element*>(shallow.get())->getAttribute("k"), "v");

    Ref<Node> deep(e->cloneNode(true));
    // One reference means that the caller alone owns the copy. Nothing else, such as a parent or a
    // pool, still holds it.
    EXPECT_EQ(deep->countReferences(), 1);
    EXPECT_EQ(deep->getParentNode(), nullptr);
    EXPECT_EQ(deep->getNextSibling(), nullptr);
    EXPECT_EQ(deep->getOwnerDocument(), doc);
    EXPECT_EQ(childNames(deep), "#text't',#comment'c',#cdata-section'd',p,i");
    EXPECT_EQ(childNames(deep->getLastChild()), "#text'deep'");
    EXPECT_NE(deep->getFirstChild(), e->getFirstChild());
    // Each copied child is held by its new parent only. A second reference here would keep it
    // alive after the copy is gone.
    EXPECT_EQ(deep->getFirstChild()->countReferences(), 1);
    EXPECT_EQ(deep->getLastChild()->getParentNode(), deep.get());

    Ref<DocumentFragment> f(doc->createDocumentFragment());
    f->appendChild(deep);
    Ref<Node> fragmentCopy(f->cloneNode(true));
    EXPECT_EQ(childNames(fragmentCopy), "e");
    Ref<Node> emptyCopy(f->cloneNode(false));
    EXPECT_FALSE(emptyCopy->hasChildNodes());
}

// The refusal is DOM code 9, NOT_SUPPORTED_ERR, counted from 0x441E. It covers the node asked for
// and any such node found further down.
TEST(CloneNode, KindsThatCannotBeCopiedRefuseAlsoInsideADeepClone) {
    // Refs are destroyed in reverse order of declaration, so the document declared first goes
    // after the nodes made from it.
    Ref<Document> doc(newDocument());
    Ref<Element> e(doc->createElement("e"));
    Ref<EntityReference> ref(doc->createEntityReference("ent"));
    Ref<Notation> notation(new Notation(doc, "n", "", ""));
    Ref<DocumentType> type(DOMImplementation::getShared().createDocumentType("d", "", ""));
    const std::pair<const char*, Node*> kinds[] = {
        {"document", doc}, {"entity reference", ref}, {"notation", notation}, {"doctype", type}};
    for (const auto& [label, node] : kinds) {
        SCOPED_TRACE(label);
        EXPECT_EQ(codeOf([&] { node->cloneNode(true); }), 0x4427);
    }
    Element* inner = doc->createElement("i");
    e->appendChild(inner);
    inner->release();
    // The entity reference sits two levels below e, so the deep clone meets it only after it has
    // started on copying i, and the refusal must still come through to the caller.
    inner->appendChild(ref);
    EXPECT_EQ(codeOf([&] { e->cloneNode(true); }), 0x4427);
    Ref<Node> shallow(e->cloneNode(false));  // the shallow copy leaves the child out
    EXPECT_FALSE(shallow->hasChildNodes());
    doc->drainReleasePool();
}

TEST(CloneNode, KeepsAttributesThatShareAQualifiedName) {
    // A plain "p:x" and a namespaced "p:x" can stand side by side; a copy must keep both.
    Ref<Document> doc(newDocument());
    Element* e = appendElement(doc, doc, "e");
    // An attribute made this way has no namespace or local name. The setAttributeNS call below
    // therefore does not match it and adds a second attribute instead of changing the first.
    Attr* plain = doc->createAttribute("p:x");
    plain->setValue("plain");
    e->setAttributeNode(plain);
    plain->release();
    e->setAttributeNS("urn:u", "p:x", "ns");
    e->setAttribute("z", "1");
    // Taken before copying, since the setup may have parked objects of its own. The check at the
    // end compares against this size, not zero.
    const std::size_t parked = doc->getReleasePool().size();
    Ref<Document> other(newDocument());
    Ref<Node> copy(e->cloneNode(false));
    Ref<Node> imported(other->importNode(e, false));
    // The same checks run on a clone in the same document and on an import into another, as both
    // have to copy the attribute list entry by entry.
    for (Node* node : {copy.get(), imported.get()}) {
        SCOPED_TRACE(node->getOwnerDocument() == doc ? "clone" : "import");
        Ref<NamedNodeMap> map(node->getAttributes());
        ASSERT_EQ(map->getLength(), 3u);
        // The values are in the order in which the attributes were added, so this checks order as
        // well as completeness. Matching by name alone could not tell the first two apart.
        const char* values[] = {"plain", "ns", "1"};
        for (std::uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(map->item(i)->getNodeValue(), values[i]);
            // The map's owner holds the attribute, and item() adds no reference for the caller.
            EXPECT_EQ(map->item(i)->countReferences(), 1);
        }
        EXPECT_EQ(map->getNamedItemNS("urn:u", "x")->getNodeValue(), "ns");
        EXPECT_EQ(map->getNamedItem("p:x")->getNodeValue(), "plain");
    }
    // Neither copy may leave anything waiting in the source document's pool.
    EXPECT_EQ(doc->getReleasePool().size(), parked);
    copy.reset();
    imported.reset();
}

}  // namespace
