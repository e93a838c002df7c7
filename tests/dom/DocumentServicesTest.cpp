/*
 * Checks services a document offers beyond its tree: factories that split qualified names, live
 * lists of elements by tag name, lookup by id, and feature queries. Most tests build a small tree
 * with appendElement and compare a list with the expected names or nodes. The lists are kept while
 * the tree changes, so they have to answer from the tree as it is at each call.
 */
#include <gtest/gtest.h>

#include "dom/DOMImplementation.h"
#include "support/DomTesting.h"

using namespace Tessel::XML;
using namespace Tessel::XML::testing;

namespace {

// Joins the node names with commas, so order and number are checked in one comparison. An empty
// list gives "".
std::string listed(NodeList* list) {
    std::string names;
    for (std::uint32_t i = 0; i < list->getLength(); ++i)
        names += (names.empty() ? "" : ",") + list->item(i)->getNodeName();
    return names;
}

// Everything after the first colon is the local name: "a:b:c" splits into "a" and "b:c". The
// factories do not check the name against the namespace, so a prefix without a URI and even an
// empty name are accepted.
TEST(NamespaceFactories, SplitTheLocalNameAtTheFirstColon) {
    Ref<Document> doc(newDocument());
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"urn:n", "p:q", "q", "p"}, {"", "p:q", "q", "p"}, {"urn:n", "a:b:c", "b:c", "a"},
        {"urn:n", "b", "b", ""},    {"", "", "", ""},      {"x", "xml:lang", "lang", "xml"},
    };
    for (const auto& [uri, qname, local, prefix] : cases) {
        SCOPED_TRACE(qname);
        Ref<Element> e(doc->createElementNS(uri, qname));
        EXPECT_EQ(e->getNodeName(), qname);
        EXPECT_EQ(e->getLocalName(), local);
        EXPECT_EQ(e->getNamespaceURI(), uri);
        EXPECT_EQ(e->getPrefix(), prefix);
        Ref<Attr> a(doc->createAttributeNS(uri, qname));
        EXPECT_EQ(a->getLocalName(), local);
        EXPECT_EQ(a->getNamespaceURI(), uri);
        EXPECT_EQ(a->getValue(), "");
        // An attribute counts as specified from the start, before it has a value or an owner
        // element.
        EXPECT_TRUE(a->getSpecified());
        EXPECT_EQ(a->getOwnerElement(), nullptr);
    }
}

TEST(TagNameList, ListsDescendantsInDocumentOrder) {
    Ref<Document> doc(newDocument());
    Element* r = appendElement(doc, doc, "r");
    Element* a = appendElement(doc, r, "a");
    appendElement(doc, a, "c");
    appendElement(doc, r, "b");
    // Asked of the document, the list includes the root element. It goes depth first, so c, the
    // child of a, comes before b.
    Ref<NodeList> all(doc->getElementsByTagName("*"));
    EXPECT_EQ(listed(all), "r,a,c,b");
    Ref<NodeList> below(r->getElementsByTagName("*"));
    EXPECT_EQ(listed(below), "a,c,b");  // never the element itself
    Ref<NodeList> none(a->getElementsByTagName("a"));
    EXPECT_EQ(none->getLength(), 0u);
    EXPECT_EQ(none->item(0), nullptr);
    // Four elements match, so 4 is the first index out of range, and it gives null rather than an
    // error.
    EXPECT_EQ(all->item(4), nullptr);
}

TEST(TagNameList, StaysLiveAcrossChanges) {
    Ref<Document> doc(newDocument());
    Element* r = appendElement(doc, doc, "r");
    // The list is created before any match exists and is never fetched again, so every later
    // answer comes from this one object.
    Ref<NodeList> xs(doc->getElementsByTagName("x"));
    EXPECT_EQ(xs->getLength(), 0u);
    Element* first = appendElement(doc, r, "x");
    Element* holder = appendElement(doc, r, "h");
    Element* second = appendElement(doc, holder, "x");
    EXPECT_EQ(xs->getLength(), 2u);
    EXPECT_EQ(xs->item(0), first);
    EXPECT_EQ(xs->item(1), second);
    // Something new in front of the remembered position.
    Element* zeroth = doc->createElement("x");
    r->insertBefore(zeroth, first);
    zeroth->release();
    // The earlier item(1) call ended at the second x. With a new one in front, index 1 now means
    // first, and a position kept from before the insertion would give the wrong node.
    EXPECT_EQ(xs->item(1), first);
    EXPECT_EQ(xs->item(2), second);
    EXPECT_EQ(xs->getLength(), 3u);
    // The second x lies inside the holder and leaves the tree with it, so the count drops from 3
    // to 2 although no x was removed directly.
    r->removeChild(holder);
    EXPECT_EQ(xs->getLength(), 2u);
    EXPECT_EQ(xs->item(2), nullptr);
    EXPECT_EQ(xs->item(0), zeroth);
}

// Every third parent is itself an x with an x inside, which gives 10 parents and 30 children, 40
// matches. The parent is recorded before its child because that is document order.
TEST(TagNameList, SequentialAndRandomAccessAgreeWithAFreshWalk) {
    Ref<Document> doc(newDocument());
    Element* r = appendElement(doc, doc, "r");
    std::vector<Element*> items;
    for (int i = 0; i < 30; ++i) {
        Element* parent = appendElement(doc, r, i % 3 == 0 ? "x" : "y");
        if (i % 3 == 0)
            items.push_back(parent);
        Element* child = appendElement(doc, parent, "x");
        items.push_back(child);
    }
    Ref<NodeList> list(doc->getElementsByTagName("x"));
    // Mixes single steps forward with jumps ahead, jumps back, the last item and a return to the
    // first, so an answer that depended on the previous index would show.
    const std::uint32_t order[] = {0, 1, 2, 3, 19, 5, 39, 0, 20, 21, 38, 10};
    for (std::uint32_t i : order) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->item(i), items[i]);
    }
    EXPECT_EQ(list->getLength(), items.size());
    EXPECT_EQ(list->item(static_cast<std::uint32_t>(items.size())), nullptr);
}

// "*" matches anything, while "" matches only an empty value. The plain q has no local name, so
// asking for "q" in any namespace finds the two others, and ("", "*") finds just the plain one.
TEST(TagNameListNS, MatchesLocalNameAndNamespaceWithWildcards) {
    Ref<Document> doc(newDocument());
    Element* r = doc->createElementNS("urn:n", "p:r");
    doc->appendChild(r);
    r->release();
    Element* q = doc->createElementNS("urn:n", "p:q");
    r->appendChild(q);
    q->release();
    appendElement(doc, r, "q");  // no namespace, no local name
    Element* other = doc->createElementNS("urn:o", "q");
    r->appendChild(other);
    other->release();
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"urn:n", "q", "p:q"},     {"*", "q", "p:q,q"}, {"urn:n", "*", "p:r,p:q"},
        {"*", "*", "p:r,p:q,q,q"}, {"", "", "q"},       {"", "*", "q"},
        {"urn:x", "q", ""},
    };
    for (const auto& [uri, local, expected] : cases) {
        SCOPED_TRACE(std::string(uri) + " " + local);
        Ref<NodeList> list(doc->getElementsByTagNameNS(uri, local));
        EXPECT_EQ(listed(list), expected);
    }
}

// An attribute named id or ID is not an identifier by its name alone, so the lookup finds nothing.
TEST(GetElementById, IsAlwaysNull) {
    Ref<Document> doc(newDocument());
    Element* r = appendElement(doc, doc, "r");
    r->setAttribute("id", "x");
    r->setAttribute("ID", "x");
    EXPECT_EQ(doc->getElementById("x"), nullptr);
}

// Names are compared by exact spelling: "XML", "xml" and "Xml" are known, "xML" and "core" are
// not. The version has to match too, and an empty one is no wildcard.
TEST(HasFeature, AnswersExactlyTheTable) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"XML", "1.0", true},  {"xml", "1.0", true},        {"Xml", "1.0", true},
        {"Core", "2.0", true}, {"Events", "2.0", true},     {"MutationEvents", "2.0", true},
        {"XML", "2.0", false}, {"Core", "", false},         {"core", "2.0", false},
        {"xML", "1.0", false}, {"Traversal", "2.0", false}, {"", "", false},
    };
    // A separate instance, the shared one and the nodes themselves must all give the same answer.
    DOMImplementation priv;
    Ref<Document> doc(newDocument());
    Ref<Text> text(doc->createTextNode("t"));
    for (const auto& [feature, version, expected] : cases) {
        SCOPED_TRACE(std::string(feature) + " " + version);
        EXPECT_EQ(DOMImplementation::getShared().hasFeature(feature, version), expected);
        EXPECT_EQ(priv.hasFeature(feature, version), expected);
        EXPECT_EQ(text->isSupported(feature, version), expected);
        EXPECT_EQ(doc->isSupported(feature, version), expected);
    }
}

}  // namespace
