#include <gtest/gtest.h>

#include <vector>

#include "dom/DOMAutoReleasePool.h"
#include "dom/DOMImplementation.h"
#include "dom/DocumentType.h"
#include "dom/Element.h"
#include "dom/Text.h"
#include "support/DomTesting.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

// Logs its own destruction, so a test can see when and in which order objects go.
class Probe : public DOMObject {
public:
    Probe(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    ~Probe() override { m_log.push_back(m_id); }

private:
    std::vector<int>& m_log;
    int m_id;
};

TEST(ReferenceCount, StartsAtOneAndDestroysAtZero) {
    std::vector<int> destroyed;
    Probe* probe = new Probe(destroyed, 1);
    EXPECT_EQ(probe->countReferences(), 1);
    probe->addRef();
    EXPECT_EQ(probe->countReferences(), 2);
    probe->release();
    EXPECT_TRUE(destroyed.empty());
    probe->release();
    EXPECT_EQ(destroyed, std::vector<int>{1});
}

TEST(ReleasePool, ReleasesInReverseOrderOfAdding) {
    std::vector<int> destroyed;
    {
        DOMAutoReleasePool pool;
        for (int id = 1; id <= 3; ++id)
            (new Probe(destroyed, id))->autorelease(&pool);
        EXPECT_EQ(pool.size(), 3u);
        pool.drain();
        EXPECT_EQ(destroyed, (std::vector<int>{3, 2, 1}));
        (new Probe(destroyed, 4))->autorelease(&pool);
    }
    EXPECT_EQ(destroyed, (std::vector<int>{3, 2, 1, 4}));  // the destructor drains
}

TEST(ReleasePool, TakesOverTheCallersReferenceWithoutCounting) {
    std::vector<int> destroyed;
    DOMAutoReleasePool pool;
    Ref<Probe> probe(new Probe(destroyed, 1));
    probe->addRef();
    probe->autorelease(&pool);
    EXPECT_EQ(probe->countReferences(), 2);
    pool.drain();
    EXPECT_EQ(probe->countReferences(), 1);
}

TEST(ReleasePool, PlainObjectsNeedAPool) {
    std::vector<int> destroyed;
    Ref<Probe> probe(new Probe(destroyed, 1));
    EXPECT_EQ(codeOf([&] { probe->autorelease(nullptr); }), 0x4427);
}

TEST(ReferenceCount, TreeHoldsOneReferencePerChild) {
    Ref<Document> doc(newDocument());
    Element* root = doc->createElement("r");
    doc->appendChild(root);
    root->release();
    EXPECT_EQ(root->countReferences(), 1);  // the child list's

    Text* text = doc->createTextNode("t");
    root->appendChild(text);
    EXPECT_EQ(text->countReferences(), 2);
    text->release();
    EXPECT_EQ(text->countReferences(), 1);

    // Leaving the tree moves the list's reference into the document's pool.
    text->addRef();
    root->removeChild(text);
    EXPECT_EQ(text->countReferences(), 2);
    EXPECT_EQ(doc->getReleasePool().size(), 1u);
    doc->drainReleasePool();
    EXPECT_EQ(text->countReferences(), 1);
    text->release();
}

TEST(ReferenceCount, RemovedNodeLivesUntilTheDocumentGoes) {
    Document* doc = newDocument();
    Element* root = doc->createElement("r");
    doc->appendChild(root);
    root->release();
    Element* child = doc->createElement("c");
    root->appendChild(child);
    child->release();
    EXPECT_EQ(root->removeChild(child), child);
    EXPECT_EQ(child->getNodeName(), "c");  // still valid: parked in the pool
    EXPECT_EQ(child->getParentNode(), nullptr);
    doc->release();  // frees it; the sanitizer build would report a leak otherwise
}

TEST(ReferenceCount, ListsMapsAndClonesAreNewReferences) {
    Ref<Document> doc(newDocument());
    Element* root = doc->createElement("r");
    doc->appendChild(root);
    root->release();
    root->setAttribute("a", "1");

    {
        Ref<ChildNodeList> children(root->getChildNodes());
        Ref<NamedNodeMap> attributes(root->getAttributes());
        Ref<NodeList> byName(doc->getElementsByTagName("*"));
        Ref<Node> copy(root->cloneNode(true));
        EXPECT_EQ(children->countReferences(), 1);
        EXPECT_EQ(attributes->countReferences(), 1);
        EXPECT_EQ(byName->countReferences(), 1);
        EXPECT_EQ(copy->countReferences(), 1);
        EXPECT_EQ(root->countReferences(), 1);  // lists hold no reference on their node

        // Child lists and maps park in their node's document pool.
        children->addRef();
        children->autorelease(nullptr);
        attributes->addRef();
        attributes->autorelease(nullptr);
        EXPECT_EQ(doc->getReleasePool().size(), 2u);
        doc->drainReleasePool();
        EXPECT_EQ(children->countReferences(), 1);
        EXPECT_EQ(attributes->countReferences(), 1);
    }
}

TEST(ReleasePool, ObjectsWithoutOwnerDocumentNeedAPoolGiven) {
    // A document parked in its own pool would be destroyed in the middle of draining it.
    Ref<Document> doc(newDocument());
    Ref<DocumentType> type(DOMImplementation::getShared().createDocumentType("d", "", ""));
    Ref<ChildNodeList> typeChildren(type->getChildNodes());
    const std::pair<const char*, DOMObject*> objects[] = {
        {"document", doc}, {"unadopted document type", type}, {"its child list", typeChildren}};
    for (const auto& [label, object] : objects) {
        SCOPED_TRACE(label);
        EXPECT_EQ(codeOf([&] { object->autorelease(nullptr); }), 0x4427);
        EXPECT_EQ(object->countReferences(), 1);
    }
    EXPECT_EQ(doc->getReleasePool().size(), 0u);
    // A document's own child list still parks in the document's pool.
    Ref<ChildNodeList> children(doc->getChildNodes());
    children->addRef();
    children->autorelease(nullptr);
    EXPECT_EQ(doc->getReleasePool().size(), 1u);
    doc->drainReleasePool();
    EXPECT_EQ(children->countReferences(), 1);
    children.reset();
}

}  // namespace
