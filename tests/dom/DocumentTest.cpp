/*
 * Exercises the name pool alone, through its static hash and the slots that interning fills, and
 * then through documents whose factories intern the names of the nodes they make. A name is a
 * triple of namespace URI, local name and qualified name; equal triples yield the same entry
 * pointer, so entries are compared by address. A pool refuses a new triple with 0x441D once it is
 * full. Factories return a node with one reference and appendChild adds the tree's own, so a test
 * can call release and go on using the pointer.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dom/DOMImplementation.h"
#include "dom/NamePool.h"
#include "support/DomTesting.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

// The three strings are hashed as one run of bytes, URI first, then local name, then qualified
// name, starting from 0 and with no separator. Slots follow from this value, so a change in order,
// multiplier or signedness moves names to other slots.
TEST(NamePoolHash, MultipliesBy33AndAddsSignedBytes) {
    EXPECT_EQ(NamePool::hash("", "", ""), 0u);
    EXPECT_EQ(NamePool::hash("", "", "a"), 97u);
    EXPECT_EQ(NamePool::hash("", "", "ab"), 97u * 33 + 98);
    EXPECT_EQ(NamePool::hash("b", "a", "a"), (98u * 33 + 97) * 33 + 97);
    // Byte 0xC3 is 195 unsigned but 195 - 256 = -61 as a signed char, and the sum is taken modulo
    // 2^32.
    EXPECT_EQ(NamePool::hash("", "", "\xC3"), static_cast<std::uint32_t>(-61));
    EXPECT_EQ(NamePool::hash("", "", "\xFF\x01"), static_cast<std::uint32_t>(-1) * 33 + 1);
    // Wrap-around is part of the placement: 33^7 overflows 32 bits.
    std::uint32_t h = 0;
    for (char c : std::string("abcdefghij"))
        h = h * 33 + static_cast<std::uint32_t>(c);
    EXPECT_EQ(NamePool::hash("", "", "abcdefghij"), h);
}

TEST(NamePoolPlacement, HashSlotThenLinearProbingWithWrap) {
    NamePool pool(10);
    struct Placement {
        const char* uri;
        const char* local;
        const char* qname;
        std::uint32_t slot;
    };
    // The rows are interned in this order and depend on it: a name lands beyond its hash slot
    // because earlier rows occupy the slots before. Moving a row changes the slots expected
    // further down.
    const Placement placements[] = {
        {"", "", "a", 7},     // 97 % 10
        {"", "", "k", 8},     // 107 % 10 = 7, taken: the next slot
        {"", "", "c", 9},     // 99 % 10
        {"", "", "m", 0},     // 109 % 10 = 9, taken: wraps to 0
        {"", "", "\xC3", 5},  // (2^32 - 61) % 10: the byte counts as -61
        {"u", "a", "a", 1},   // ((117 * 33) + 97) * 33 + 97 = 130711
        {"", "a", "a", 2},    // 97 * 33 + 97 = 3298: 8, 9, 0 and 1 are taken
        {"", "", "k", 8},     // known: found where it was put
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.qname);
        const NameEntry* entry = pool.intern(p.uri, p.local, p.qname);
        EXPECT_EQ(pool.slot(p.slot), entry);
        EXPECT_EQ(entry->qualifiedName, p.qname);
        EXPECT_EQ(entry->namespaceURI, p.uri);
        EXPECT_EQ(entry->localName, p.local);
        EXPECT_TRUE(entry->used);
    }
    EXPECT_EQ(pool.getUsed(), 7u);
}

// The first names sit in a short list, later ones in an array or, for a huge capacity, a map;
// every one lands where hashing and probing put it, before and after the move, and stays found.
TEST(NamePoolPlacement, SlotsAreTheSameBeforeAndAfterThePoolGrowsItsStorage) {
    for (const std::uint32_t capacity : {40u, 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(capacity);
        NamePool pool(capacity);
        std::map<std::uint32_t, const NameEntry*> expected;  // what probing alone gives
        std::vector<const NameEntry*> entries;
        for (int i = 0; i < 39; ++i) {
            // Gives 39 distinct names from a digit and a run of x: i = 0 is n0, i = 7 is n0x and i
            // = 38 is n3xxxxx.
            const std::string name = "n" + std::to_string(i % 7) + std::string(i / 7, 'x');
            std::uint32_t slot = NamePool::hash("", "", name) % capacity;
            // A model of the probing kept apart from the pool. It ends because at most 38 slots
            // are taken when a name arrives and the smallest capacity is 40.
            while (expected.count(slot) != 0)
                slot = slot + 1 == capacity ? 0 : slot + 1;
            const NameEntry* entry = pool.intern("", "", name);
            expected[slot] = entry;
            entries.push_back(entry);
            // Earlier names are checked again after every insertion, so if a switch of storage
            // misplaced one, the failure names the insertion that caused it.
            for (const auto& [at, known] : expected)
                ASSERT_EQ(pool.slot(at), known) << "after " << name << ", slot " << at;
        }
        EXPECT_EQ(pool.getUsed(), 39u);
        for (int i = 0; i < 39; ++i) {
            const std::string name = "n" + std::to_string(i % 7) + std::string(i / 7, 'x');
            EXPECT_EQ(pool.intern("", "", name), entries[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(pool.getUsed(), 39u);
    }
}

TEST(NamePoolPlacement, HugeCapacityCostsOnlyWhatIsUsed) {
    // A size taken from a negative host integer must not reserve gigabytes.
    Ref<Document> doc(newDocument(0xFFFFFFFFu));
    NamePool& pool = doc->getNamePool();
    Ref<Element> a(doc->createElement("a"));
    Ref<Element> again(doc->createElement("a"));
    EXPECT_EQ(pool.slot(97), a->getNameEntry());
    EXPECT_EQ(again->getNameEntry(), a->getNameEntry());
    EXPECT_EQ(pool.slot(0xFFFFFFFEu), nullptr);
    EXPECT_EQ(pool.getUsed(), 1u);
    a.reset();
    again.reset();
}

// createElement and createAttribute both intern with empty URI and local name, so an element and
// an attribute called p share an entry. createElementNS fills in the local name even when the URI
// is empty, which gives the triple (empty, p, p) instead of (empty, empty, p) and a second entry.
TEST(NamePoolSharing, EqualTriplesShareOneEntry) {
    Ref<Document> doc(newDocument());
    Ref<Element> p1(doc->createElement("p"));
    Ref<Element> p2(doc->createElement("p"));
    Ref<Attr> pa(doc->createAttribute("p"));
    EXPECT_EQ(p1->getNameEntry(), p2->getNameEntry());
    EXPECT_EQ(p1->getNameEntry(), pa->getNameEntry());
    EXPECT_EQ(p1->getLocalName(), "");
    EXPECT_EQ(p1->getNamespaceURI(), "");
    Ref<Element> ns(doc->createElementNS("", "p"));  // another triple: local name "p"
    EXPECT_NE(ns->getNameEntry(), p1->getNameEntry());
    EXPECT_EQ(doc->getNamePool().getUsed(), 2u);
}

// Capacity counts distinct triples, not nodes, and an entry stays when the nodes using it are
// gone: after three rounds of released elements, a and b still fill both slots.
TEST(NamePoolFull, RefusesOnlyNewTriples) {
    Document* doc = newDocument(2);
    for (int i = 0; i < 3; ++i) {
        Ref<Element> a(doc->createElement("a"));
        Ref<Element> b(doc->createElement("b"));
    }
    try {
        doc->createElement("c");
        FAIL() << "a third name fits in a pool of two";
    } catch (const CXMLException& e) {
        EXPECT_EQ(e.getCode(), 0x441D);
        EXPECT_STREQ(e.what(), "Name pool is full");
    }
    Element* root = doc->createElement("a");
    doc->appendChild(root);
    root->release();
    EXPECT_EQ(codeOf([&] { doc->createAttribute("c"); }), 0x441D);
    EXPECT_EQ(codeOf([&] { doc->createElementNS("u", "a"); }), 0x441D);
    EXPECT_EQ(codeOf([&] { root->setAttribute("c", "1"); }), 0x441D);
    EXPECT_FALSE(root->hasAttributes());
    root->setAttribute("b", "1");  // known name
    EXPECT_TRUE(root->hasAttribute("b"));
    doc->release();

    NamePool tiny(0);  // taken as one slot
    EXPECT_EQ(tiny.getCapacity(), 1u);
    tiny.intern("", "", "x");
    EXPECT_EQ(codeOf([&] { tiny.intern("", "", "y"); }), 0x441D);
}

TEST(DocumentNode, FactoriesMakeDetachedNodesOfThisDocument) {
    Ref<Document> doc(newDocument());
    EXPECT_EQ(doc->getNodeName(), "#document");
    EXPECT_EQ(doc->getOwnerDocument(), nullptr);
    EXPECT_EQ(doc->getDoctype(), nullptr);
    EXPECT_EQ(doc->getDocumentElement(), nullptr);
    // Each factory is paired with the DOM node type number its node must report. A new node
    // carries just the creator's reference, so the release in the loop is what frees it.
    const std::pair<Node*, unsigned short> made[] = {
        {doc->createElement("e"), 1},      {doc->createDocumentFragment(), 11},
        {doc->createTextNode("t"), 3},     {doc->createComment("c"), 8},
        {doc->createCDATASection("d"), 4}, {doc->createProcessingInstruction("p", "q"), 7},
        {doc->createAttribute("a"), 2},    {doc->createEntityReference("r"), 5},
    };
    for (const auto& [node, type] : made) {
        SCOPED_TRACE(type);
        EXPECT_EQ(node->getNodeType(), type);
        EXPECT_EQ(node->getOwnerDocument(), doc);
        EXPECT_EQ(node->getParentNode(), nullptr);
        EXPECT_EQ(node->countReferences(), 1);
        node->release();
    }
    EXPECT_EQ(doc->getImplementation(), &DOMImplementation::getShared());
}

TEST(DocumentNode, DocumentElementSkipsOtherChildren) {
    Ref<Document> doc(newDocument());
    Comment* c = doc->createComment("c");
    doc->appendChild(c);
    c->release();
    EXPECT_EQ(doc->getDocumentElement(), nullptr);
    Element* e = doc->createElement("e");
    doc->appendChild(e);
    e->release();
    EXPECT_EQ(doc->getDocumentElement(), e);
}

TEST(CreateDocument, MakesTheRootElementAndAdoptsTheType) {
    DOMImplementation& impl = DOMImplementation::getShared();
    // Two slots: the root's r takes one and a the other, so third is refused. With an empty URI
    // the root is named as createElement would name it, and creating another r costs no slot.
    Document* plain = impl.createDocument("", "r", nullptr, 2);
    Element* r = plain->getDocumentElement();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getNodeName(), "r");
    EXPECT_EQ(r->getLocalName(), "");
    EXPECT_EQ(r->countReferences(), 1);
    EXPECT_EQ(plain->countReferences(), 1);
    for (int i = 0; i < 3; ++i) {
        Ref<Element> again(plain->createElement("r"));
        Ref<Element> other(plain->createElement("a"));
    }
    EXPECT_EQ(codeOf([&] { plain->createElement("third"); }), 0x441D);
    plain->release();

    DocumentType* type = impl.createDocumentType("p:r", "pub", "sys");
    // With a URI the qualified name is split into prefix and local name. The document type is
    // handed over together with the caller's reference, so the test never releases it, and it does
    // not show up among the child names.
    Document* ns = impl.createDocument("urn:n", "p:r", type, 16);
    EXPECT_EQ(ns->getDoctype(), type);
    EXPECT_EQ(type->getOwnerDocument(), ns);
    EXPECT_EQ(type->countReferences(), 1);  // the document took the caller's reference
    EXPECT_EQ(childNames(ns), "p:r");
    EXPECT_EQ(ns->getDocumentElement()->getNamespaceURI(), "urn:n");
    EXPECT_EQ(ns->getDocumentElement()->getLocalName(), "r");
    EXPECT_EQ(ns->getDocumentElement()->getPrefix(), "p");
    // A type that already belongs to a document would be released twice.
    EXPECT_EQ(codeOf([&] { impl.createDocument("", "x", type, 4); }), 0x4422);
    ns->release();

    // An empty qualified name still produces a root element, and its empty name takes the pool's
    // one slot.
    Ref<Document> unnamed(impl.createDocument("", "", nullptr, 1));
    EXPECT_EQ(unnamed->getDocumentElement()->getNodeName(), "");
}

TEST(DOMImplementationRegistry, KnowsTheSharedAndTheLivePrivateOnes) {
    DOMImplementation& shared = DOMImplementation::getShared();
    EXPECT_EQ(&shared, &DOMImplementation::getShared());
    EXPECT_TRUE(DOMImplementation::isLive(&shared));
    EXPECT_TRUE(DOMImplementation::isShared(&shared));
    auto* priv = new DOMImplementation();
    EXPECT_TRUE(DOMImplementation::isLive(priv));
    EXPECT_FALSE(DOMImplementation::isShared(priv));
    Ref<Document> doc(priv->createDocument("", "r", nullptr, 4));
    // The address is kept as an untyped pointer. isLive has to answer for objects that no longer
    // exist and for ones of another class, such as the document, so it cannot look inside them.
    const void* stale = priv;
    delete priv;
    EXPECT_FALSE(DOMImplementation::isLive(stale));
    EXPECT_FALSE(DOMImplementation::isLive(doc));
    EXPECT_FALSE(DOMImplementation::isLive(nullptr));
    EXPECT_EQ(doc->getDocumentElement()->getNodeName(), "r");
}

TEST(DocumentLifetime, DestructionFreesPoolAndTreeAndType) {
    // Everything here is freed by the document alone; the sanitizer build checks for leaks.
    DOMImplementation& impl = DOMImplementation::getShared();
    Ref<Document> doc(impl.createDocument("", "r", impl.createDocumentType("r", "", ""), 8));
    Element* r = doc->getDocumentElement();
    Element* gone = doc->createElement("gone");
    r->appendChild(gone);
    gone->release();
    gone->setAttribute("a", "1");
    // Removal passes the tree's reference to the release pool, so gone is still allocated here,
    // together with its attribute.
    r->removeChild(gone);
    Text* t = doc->createTextNode("t");
    r->appendChild(t);
    t->release();
    NodeList* list = doc->getElementsByTagName("*");
    list->autorelease(nullptr);  // the pool now holds the only reference
    // The removed element and the list; the root and its text are held by the tree.
    EXPECT_EQ(doc->getReleasePool().size(), 2u);
}

}  // namespace
