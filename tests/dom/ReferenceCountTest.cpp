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

namespace {

// A leaf of some size, to reach the ways a node's memory is found that no node of the library
// is big enough for: past the biggest slot of an arena, past what a shared page takes.
template <std::size_t Padding>
class PaddedNode : public SimpleNode {
public:
    PaddedNode(Document* owner, std::vector<int>& log, int id)
        : SimpleNode(owner), m_log(log), m_id(id) {
        m_padding[0] = static_cast<char>(id);
        m_padding[Padding - 1] = static_cast<char>(id);
    }
    ~PaddedNode() override {
        EXPECT_EQ(m_padding[0], static_cast<char>(m_id));
        EXPECT_EQ(m_padding[Padding - 1], static_cast<char>(m_id));
        m_log.push_back(m_id);
    }
    unsigned short getNodeType() const override { return COMMENT_NODE; }

private:
    std::vector<int>& m_log;
    int m_id;
    char m_padding[Padding];
};

}  // namespace

TEST(NodeMemory, NodesOfEverySizeWithOrWithoutADocumentGoBack) {
    std::vector<int> destroyed;
    Document* doc = newDocument();
    std::vector<SimpleNode*> nodes;
    for (int round = 0; round < 40; ++round) {
        const int id = round * 10;
        nodes.push_back(new PaddedNode<8>(nullptr, destroyed, id + 1));
        nodes.push_back(new (doc) PaddedNode<8>(doc, destroyed, id + 2));
        nodes.push_back(new PaddedNode<700>(nullptr, destroyed, id + 3));
        nodes.push_back(new (doc) PaddedNode<700>(doc, destroyed, id + 4));
        nodes.push_back(new PaddedNode<5000>(nullptr, destroyed, id + 5));
        nodes.push_back(new (doc) PaddedNode<5000>(doc, destroyed, id + 6));
    }
    // Out of order, some after their document is gone.
    for (std::size_t i = 0; i < nodes.size(); i += 2)
        nodes[i]->release();
    doc->release();
    for (std::size_t i = 1; i < nodes.size(); i += 2)
        nodes[i]->release();
    EXPECT_EQ(destroyed.size(), nodes.size());
}
