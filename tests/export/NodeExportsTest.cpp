// The Node, NodeList and NamedNodeMap exports, through the C interface.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

using exporttest::LoadedDocument;
using exporttest::NewDocument;
using exporttest::str;

// A text that is absent, or that this kind of node cannot have, comes back as an empty string, so
// a host can read it without a null check. All nine pointers are collected before the first is
// read, so each must outlive the calls made after it.
TEST(NodeExports, AbsentTextsAreEmptyNotNull) {
    NewDocument d;
    void* text = createTextNode(d.document, "");
    const char* const results[] = {getNodeValue(d.root),
                                   getNamespaceURI(d.root),
                                   getLocalName(d.root),
                                   getAttribute(d.root, "missing"),
                                   getAttributeNS(d.root, "u", "missing"),
                                   getPrefix(d.root),
                                   getData(text),
                                   getNodeValue(d.document),
                                   getNamespaceURI(text)};
    for (const char* result : results) {
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result, "");
    }
    release(text);
}

// The numbers are the nodeType codes of the W3C DOM. Elements, attributes, entity references and
// processing instructions answer with their own name, the other kinds with a fixed name that
// starts with "#".
TEST(NodeExports, NodeTypesAndNames) {
    NewDocument d;
    struct Made {
        void* node;
        uint32_t type;
        const char* name;
    };
    const Made made[] = {
        {createElement(d.document, "e"), 1, "e"},
        {createAttribute(d.document, "a"), 2, "a"},
        {createTextNode(d.document, "t"), 3, "#text"},
        {createCDATASection(d.document, "c"), 4, "#cdata-section"},
        {createEntityReference(d.document, "ent"), 5, "ent"},
        {createProcessingInstruction(d.document, "pi", "data"), 7, "pi"},
        {createComment(d.document, "c"), 8, "#comment"},
        {createDocumentFragment(d.document), 11, "#document-fragment"},
    };
    for (const auto& m : made) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(getNodeType(m.node), m.type);
        EXPECT_EQ(str(getNodeName(m.node)), m.name);
        // A new node has one reference, the caller's, and already knows its document although it
        // has no place in the tree. The release has to come last because it gives up that only
        // reference.
        EXPECT_EQ(countReferences(m.node), 1);
        EXPECT_EQ(getOwnerDocument(m.node), d.document);
        release(m.node);
    }
    EXPECT_EQ(getNodeType(d.document), 9u);  // upper bits zero
    EXPECT_EQ(str(getNodeName(d.document)), "#document");
}

// Navigation calls return pointers without adding a reference, so a host must not release what
// they give. Both children are released right after they are inserted, and from then on the tree's
// own reference keeps them valid.
TEST(NodeExports, NavigationIsBorrowed) {
    NewDocument d;
    void* a = createElement(d.document, "a");
    void* b = createElement(d.document, "b");
    appendChild(d.root, a);
    EXPECT_EQ(insertBefore(d.root, b, nullptr), b);  // a null reference child appends
    release(a);
    release(b);
    EXPECT_EQ(getFirstChild(d.root), a);
    EXPECT_EQ(getLastChild(d.root), b);
    EXPECT_EQ(getNextSibling(a), b);
    EXPECT_EQ(getPreviousSibling(b), a);
    EXPECT_EQ(getPreviousSibling(a), nullptr);
    EXPECT_EQ(getParentNode(a), d.root);
    EXPECT_EQ(getParentNode(d.document), nullptr);
    // The 1 is the tree's reference: the create call gave 1, appendChild made it 2, and the
    // release above brought it back to 1.
    EXPECT_EQ(countReferences(a), 1);  // nothing above added a reference
    EXPECT_EQ(hasChildNodes(d.root), 1);
    EXPECT_EQ(hasChildNodes(a), 0);
}

// A refused change returns null, or 0 where the call answers with a flag, and must leave the tree
// exactly as it was.
TEST(NodeExports, TreeErrorsGiveNull) {
    NewDocument d;
    NewDocument other;
    void* foreign = createElement(other.document, "f");
    void* child = createElement(d.document, "c");
    void* stray = createElement(d.document, "s");
    appendChild(d.root, child);
    void* text = createTextNode(d.document, "t");
    EXPECT_EQ(appendChild(d.root, foreign), nullptr);       // wrong document
    // The root is the parent of child, so this append would close a cycle.
    EXPECT_EQ(appendChild(child, d.root), nullptr);         // hierarchy
    EXPECT_EQ(appendChild(text, child), nullptr);           // a leaf has no children
    EXPECT_EQ(removeChild(d.root, stray), nullptr);         // not found
    // The text node is in no tree, so it cannot mark a place under the root, and stray must stay
    // outside as well.
    EXPECT_EQ(insertBefore(d.root, stray, text), nullptr);  // reference child not found
    EXPECT_EQ(replaceChild(d.root, stray, text), nullptr);  // old child not found
    EXPECT_EQ(setNodeValue(child, "v"), 0);                 // no value allowed
    EXPECT_EQ(cloneNode(d.document, 1), nullptr);           // cannot be copied
    // Both this check and the next are needed: child is still the first child and nothing follows
    // it, so none of the refused nodes slipped in.
    EXPECT_EQ(getFirstChild(d.root), child);                // nothing changed
    EXPECT_EQ(getNextSibling(child), nullptr);
    release(text);
    release(stray);
    release(child);
    release(foreign);
}

// Both calls hand back the child that left the tree as a borrowed pointer. The test has already
// given up its own references by then, so it must not release the results.
TEST(NodeExports, ReplaceAndRemoveReturnTheOldChild) {
    NewDocument d;
    void* oldChild = createElement(d.document, "old");
    void* newChild = createElement(d.document, "new");
    appendChild(d.root, oldChild);
    release(oldChild);
    EXPECT_EQ(replaceChild(d.root, newChild, oldChild), oldChild);
    // Before replaceChild the creator's reference was the only one. It may go only now that the
    // tree holds the new child.
    release(newChild);
    EXPECT_EQ(getFirstChild(d.root), newChild);
    EXPECT_EQ(getParentNode(oldChild), nullptr);
    EXPECT_EQ(str(getNodeName(oldChild)), "old");  // kept alive by the document
    EXPECT_EQ(removeChild(d.root, newChild), newChild);
    EXPECT_EQ(hasChildNodes(d.root), 0);
}

// Only the low 8 bits of the flag decide. 0x100 and 0xFF00 end in 00 and copy no children; 0x101
// ends in 01 and -1 ends in FF, so both copy them.
TEST(NodeExports, CloneDeepFlagCountsByLowByte) {
    NewDocument d;
    void* text = createTextNode(d.document, "t");
    appendChild(d.root, text);
    release(text);
    setAttribute(d.root, "a", "1");
    struct Case {
        int32_t deep;
        bool children;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{0x100, false}, Case{0x101, true},
                         Case{-1, true}, Case{0xFF00, false}}) {
        SCOPED_TRACE(c.deep);
        void* copy = cloneNode(d.root, c.deep);
        ASSERT_NE(copy, nullptr);
        // The copy belongs to the caller: it has one reference and no parent, although the root it
        // was made from sits in a tree.
        EXPECT_EQ(countReferences(copy), 1);
        EXPECT_EQ(getParentNode(copy), nullptr);
        EXPECT_EQ(hasChildNodes(copy), c.children ? 1 : 0);
        EXPECT_EQ(str(getAttribute(copy, "a")), "1");  // attributes are always copied
        release(copy);
    }
}

// Each getChildNodes call makes a list object of its own that the caller must release. A list is
// no snapshot: one taken while the root was empty counts a text that is appended later.
TEST(NodeExports, ChildListsAreNewAndLive) {
    NewDocument d;
    void* text = createTextNode(d.document, "t");
    void* first = getChildNodes(d.root);
    void* second = getChildNodes(d.root);
    EXPECT_NE(first, second);
    EXPECT_EQ(countReferences(first), 1);
    EXPECT_EQ(getLength2(first), 0);
    appendChild(d.root, text);
    EXPECT_EQ(getLength2(first), 1);  // live
    EXPECT_EQ(item(first, 0), text);
    // Indexes run from 0 to the length minus 1. With one child both 1 and -1 are outside and give
    // null.
    EXPECT_EQ(item(first, 1), nullptr);
    EXPECT_EQ(item(first, -1), nullptr);
    // A text node can have no children, yet it answers with an empty list and not with null. This
    // differs from getAttributes, which gives null for a text node.
    void* leafList = getChildNodes(text);
    ASSERT_NE(leafList, nullptr);
    EXPECT_EQ(getLength2(leafList), 0);
    EXPECT_EQ(item(leafList, 0), nullptr);
    release(leafList);
    release(second);
    release(first);
    release(text);
}

// A null map means that this kind of node has no attributes at all, while an element without any
// gives a map of length 0. The caller releases each map it asked for.
TEST(NodeExports, AttributeMapsOnlyForElements) {
    NewDocument d;
    void* text = createTextNode(d.document, "t");
    EXPECT_EQ(getAttributes(text), nullptr);
    EXPECT_EQ(hasAttributes(text), 0);
    void* empty = getAttributes(d.root);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(getLength3(empty), 0);
    void* again = getAttributes(d.root);
    EXPECT_NE(again, empty);
    // Both maps were made before this attribute, so a length of 1 below can only be read from the
    // element itself.
    setAttribute(d.root, "a", "1");
    EXPECT_EQ(hasAttributes(d.root), 1);
    EXPECT_EQ(getLength3(empty), 1);  // live
    release(again);
    release(empty);
    release(text);
}

// The part of the name before the colon is written to a buffer that the next getPrefix call on the
// same thread uses again. A host that needs the text for longer has to copy it first.
TEST(NodeExports, PrefixResultIsOverwrittenByTheNextCall) {
    NewDocument d;
    void* a = createElement(d.document, "a:b");
    void* plain = createElement(d.document, "b");
    // The target of a processing instruction is split at its colon too, and its prefix goes into
    // the same buffer as an element's.
    void* pi = createProcessingInstruction(d.document, "x:y", "");
    const char* first = getPrefix(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first), "a");
    const char* second = getPrefix(pi);
    EXPECT_EQ(first, second);  // one buffer
    EXPECT_STREQ(first, "x");
    EXPECT_STREQ(getPrefix(plain), "");
    // The call for plain emptied the buffer. This one fills it with "a" again, so that the check
    // after the failing call has a text to find.
    EXPECT_STREQ(getPrefix(a), "a");
    EXPECT_EQ(getPrefix(nullptr), nullptr);  // a failing call keeps the buffer
    EXPECT_STREQ(first, "a");
    release(pi);
    release(plain);
    release(a);
}

TEST(NodeExports, NormalizeAndIsSupported) {
    NewDocument d;
    for (const char* part : {"a", "b"}) {
        void* text = createTextNode(d.document, part);
        appendChild(d.root, text);
        release(text);
    }
    EXPECT_EQ(normalize(d.root), 1);
    void* merged = getFirstChild(d.root);
    EXPECT_EQ(str(getData(merged)), "ab");
    EXPECT_EQ(getNextSibling(merged), nullptr);
    // A document answers 1 as well, although no adjacent texts are left by now. What the call does
    // when there are some is tested further down.
    EXPECT_EQ(normalize(d.document), 1);
    // The answer is compared with that of the document's implementation and not with a fixed
    // number, so the test only asks that the two agree.
    EXPECT_EQ(isSupported(d.root, "Core", "2.0"),
              hasFeature(getImplementation(d.document), "Core", "2.0"));
}

// An empty string is a real argument, unlike null. Since getAttribute gives "" for a missing
// attribute too, it is hasAttribute that proves the empty value was stored.
TEST(NodeExports, EmptyTextArgumentIsPassedOn) {
    NewDocument d;
    EXPECT_EQ(setAttribute(d.root, "a", ""), 1);
    EXPECT_EQ(hasAttribute(d.root, "a"), 1);
    EXPECT_STREQ(getAttribute(d.root, "a"), "");
    // An empty element name is accepted here, although XML itself has no such name.
    void* element = createElement(d.document, "");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(getNodeName(element), "");
    release(element);
}

// The map is a view of the root's attributes: what goes in or out through it changes the element,
// and the same map object is used for the whole test.
TEST(NamedMapExports, AttributeMap) {
    NewDocument d;
    setAttribute(d.root, "a", "1");
    setAttributeNS(d.root, "urn:u", "p:b", "2");
    void* map = getAttributes(d.root);
    EXPECT_EQ(getLength3(map), 2);
    void* a = getNamedItem(map, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(item2(map, 0), a);
    EXPECT_EQ(item2(map, 2), nullptr);
    EXPECT_EQ(item2(map, -1), nullptr);
    EXPECT_EQ(getNamedItem(map, "missing"), nullptr);
    // The lookup by namespace takes the local name "b", not the full name "p:b" under which the
    // attribute was set.
    void* b = getNamedItemNS(map, "urn:u", "b");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(getValue(b), "2");

    void* replacement = createAttribute(d.document, "a");
    setValue(replacement, "new");
    EXPECT_EQ(setNamedItem(map, replacement), a);  // the replaced one, removed
    // The attribute was only borrowed from the map, yet after it has been replaced it can still be
    // read and keeps its old value.
    EXPECT_STREQ(getValue(a), "1");
    EXPECT_EQ(getOwnerElement(replacement), d.root);
    // The element holds the replacement by now, so the creator's reference can go and the map
    // still finds the same node below.
    release(replacement);
    EXPECT_EQ(removeNamedItem(map, "a"), replacement);
    EXPECT_EQ(removeNamedItem(map, "a"), nullptr);
    EXPECT_EQ(removeNamedItemNS(map, "urn:u", "b"), b);
    EXPECT_EQ(getLength3(map), 0);

    void* spaced = createAttributeNS(d.document, "urn:v", "q:c");
    // Null has two meanings for this call and its sibling: here nothing was replaced, while for
    // the text node below the call failed. An empty value would also be the answer for a missing
    // attribute, so it is the length of 1 that shows the attribute went in.
    EXPECT_EQ(setNamedItemNS(map, spaced), nullptr);
    EXPECT_STREQ(getAttributeNS(d.root, "urn:v", "c"), "");
    release(spaced);
    EXPECT_EQ(getLength3(map), 1);
    void* text = createTextNode(d.document, "t");
    EXPECT_EQ(setNamedItem(map, text), nullptr);  // only attributes belong in it
    release(text);
    release(map);
}

// The main thread keeps its pointer while a second thread asks for another prefix. With one buffer
// for all threads, mine would read "b" at the end.
TEST(ResultStrings, EachThreadHasItsOwnBuffer) {
    NewDocument d;
    void* a = createElement(d.document, "a:x");
    void* b = createElement(d.document, "b:y");
    const char* mine = getPrefix(a);
    std::string theirs;
    // The text is copied inside the thread because the buffer belongs to that thread and must not
    // be read after it has ended. The join makes sure the copy is complete before it is compared.
    std::thread([&] { theirs = str(getPrefix(b)); }).join();
    EXPECT_EQ(theirs, "b");
    EXPECT_STREQ(mine, "a");  // another thread's call leaves this thread's text alone
    release(b);
    release(a);
}

// An attribute's owner element is no parent: as the reference child or the old child of a tree
// change it is not found, and nothing moves, not even a new child that had a parent elsewhere.
TEST(RefusedTreeChanges, AttributeIsNoChildOfItsElement) {
    NewDocument d;
    setAttribute(d.root, "a", "1");
    // This pointer is borrowed from the root, so it is not among the releases at the end.
    void* attribute = getAttributeNode(d.root, "a");
    void* holder = createElement(d.document, "holder");
    void* moved = createElement(d.document, "moved");
    void* child = createElement(d.document, "child");
    appendChild(d.root, child);
    appendChild(holder, moved);
    // The reference child has to be looked up before the new child is taken from its old parent.
    // In the other order a refusal would leave moved without a parent.
    EXPECT_EQ(insertBefore(d.root, moved, attribute), nullptr);
    EXPECT_EQ(replaceChild(d.root, moved, attribute), nullptr);
    EXPECT_EQ(removeChild(d.root, attribute), nullptr);
    EXPECT_EQ(getParentNode(moved), holder);
    EXPECT_EQ(getFirstChild(d.root), child);
    EXPECT_EQ(getLastChild(d.root), child);
    EXPECT_EQ(getOwnerElement(attribute), d.root);
    // The two references are the creator's and the holder's. A move that was begun and then given
    // up could leave a different count.
    EXPECT_EQ(countReferences(moved), 2);
    release(child);
    release(moved);
    release(holder);
}

// Only elements merge their text; documents and fragments are left as they are.
TEST(Normalize, DocumentsAndFragmentsAreNotNormalized) {
    NewDocument d;
    void* fragment = createDocumentFragment(d.document);
    // The root and the fragment each get two adjacent texts, so a merge would show as the first
    // and the last child being one node.
    for (void* container : {d.root, fragment}) {
        for (const char* part : {"a", "b"}) {
            void* text = createTextNode(d.document, part);
            appendChild(container, text);
            release(text);
        }
    }
    // The result is 1 although nothing is merged, so a host cannot tell from it whether texts were
    // joined. A document does not pass the call on to its root either; that takes a call on the
    // root itself, as below.
    EXPECT_EQ(normalize(d.document), 1);
    EXPECT_EQ(normalize(fragment), 1);
    EXPECT_NE(getFirstChild(d.root), getLastChild(d.root));
    EXPECT_NE(getFirstChild(fragment), getLastChild(fragment));
    EXPECT_EQ(normalize(d.root), 1);
    EXPECT_EQ(getFirstChild(d.root), getLastChild(d.root));
    EXPECT_STREQ(getData(getFirstChild(d.root)), "ab");
    release(fragment);
}

TEST(DeclarationMaps, NotationsAreFoundButNeverChanged) {
    LoadedDocument d("<!DOCTYPE r [<!NOTATION n SYSTEM 's'><!NOTATION m PUBLIC 'p'>]><r/>");
    ASSERT_NE(d.document, nullptr);
    void* type = getDoctype(d.document);
    void* notations = getNotations(type);
    ASSERT_EQ(getLength3(notations), 2);
    // The map keeps the order of the declarations, n before m.
    void* n = item2(notations, 0);
    void* m = item2(notations, 1);
    EXPECT_EQ(getParentNode(n), d.document);  // a child of the document, not of its type
    EXPECT_EQ(getNodeType(n), 12u);
    EXPECT_EQ(getNamedItem(notations, "m"), m);
    EXPECT_STREQ(getPublicId(m), "p");
    // A notation may be declared with a public identifier alone; the missing system identifier
    // reads as an empty string.
    EXPECT_STREQ(getSystemId(m), "");
    // Notations have no namespace and no local name: only the empty pair finds one, the first.
    EXPECT_EQ(getNamedItemNS(notations, "", ""), n);
    EXPECT_EQ(getNamedItemNS(notations, "", "n"), nullptr);
    EXPECT_EQ(item2(notations, 2), nullptr);
    EXPECT_EQ(item2(notations, -1), nullptr);
    EXPECT_EQ(removeNamedItem(notations, "n"), nullptr);
    // The same empty pair found n a few lines above, so null here means that the removal was
    // refused and not that nothing matched.
    EXPECT_EQ(removeNamedItemNS(notations, "", ""), nullptr);
    EXPECT_EQ(setNamedItemNS(notations, n), nullptr);
    EXPECT_EQ(getLength3(notations), 2);
    // A notation has no value to set, and it cannot be copied, neither by cloneNode nor by
    // importNode into its own document.
    EXPECT_EQ(setNodeValue(n, "x"), 0);
    EXPECT_EQ(cloneNode(n, 0), nullptr);
    EXPECT_EQ(importNode(d.document, n, 0), nullptr);
    release(notations);
}

// Every kind a loaded tree holds, met by a host's walk: the type, name and value each answers,
// and the links back to where the walk came from.
TEST(LoadedTreeWalk, EveryKindAnswersAsItsClassDoes) {
    LoadedDocument d("<?p d?><r a='1' b='2'>t<![CDATA[c]]><!--m--><e><f/></e>u</r><!--z-->");
    ASSERT_NE(d.document, nullptr);
    // One entry per node in document order: type, name, then value. The attributes a and b are
    // missing because they are no children, and an element has no value, so r reads "1 r=".
    const std::vector<std::string> expected = {
        "7 p=d", "1 r=", "3 #text=t", "4 #cdata-section=c", "8 #comment=m", "1 e=", "1 f=",
        "3 #text=u", "8 #comment=z"};
    std::vector<std::string> seen;
    void* node = getFirstChild(d.document);
    // This walks depth first without a stack: down to the first child, else across to the next
    // sibling, else up until an ancestor has one.
    while (node != nullptr) {
        seen.push_back(std::to_string(getNodeType(node)) + " " + str(getNodeName(node)) + "=" +
                       str(getNodeValue(node)));
        EXPECT_EQ(getOwnerDocument(node), d.document);
        void* next = getFirstChild(node);
        EXPECT_EQ(hasChildNodes(node), next != nullptr ? 1 : 0);
        if (next != nullptr) {
            EXPECT_EQ(getParentNode(next), node);
            EXPECT_EQ(getPreviousSibling(next), nullptr);
        }
        // This loop runs only for a node without children. For f there is no sibling, so it climbs
        // to e, whose next sibling is the text u.
        while (next == nullptr && node != nullptr) {
            next = getNextSibling(node);
            if (next != nullptr) {
                EXPECT_EQ(getPreviousSibling(next), node);
            } else {
                void* parent = getParentNode(node);
                EXPECT_EQ(getLastChild(parent), node);
                // The document is where the climb ends. For the last comment its parent is the
                // document, so node becomes null, next is still null, and both loops stop.
                node = parent == d.document ? nullptr : parent;
            }
        }
        node = next;
    }
    EXPECT_EQ(seen, expected);
}

// An attribute is no child, yet its links reach the other attributes of its element.
TEST(LoadedTreeWalk, AttributesLinkToEachOtherButNotToTheirElement) {
    LoadedDocument d("<r a='1' b='2' c='3'><e/></r>");
    ASSERT_NE(d.document, nullptr);
    void* root = getFirstChild(d.document);
    void* map = getAttributes(root);
    ASSERT_EQ(getLength3(map), 3);
    void* a = item2(map, 0);
    void* b = item2(map, 1);
    void* c = item2(map, 2);
    // Each row names the neighbours its attribute must report; the first has none before it and
    // the last none after it.
    const struct {
        void* attribute;
        const char* name;
        const char* value;
        void* previous;
        void* next;
    } cases[] = {{a, "a", "1", nullptr, b}, {b, "b", "2", a, c}, {c, "c", "3", b, nullptr}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(getNodeType(k.attribute), 2u);
        EXPECT_EQ(str(getNodeName(k.attribute)), k.name);
        EXPECT_EQ(str(getNodeValue(k.attribute)), k.value);
        // The way up from an attribute is getOwnerElement; getParentNode gives null even though
        // the attribute belongs to the root.
        EXPECT_EQ(getParentNode(k.attribute), nullptr);
        EXPECT_EQ(getPreviousSibling(k.attribute), k.previous);
        // Following the next links gives a, b, c and then null, so such a walk never reaches the
        // child element e.
        EXPECT_EQ(getNextSibling(k.attribute), k.next);
        // In the W3C DOM an attribute keeps its value in child nodes. Here it reports none, and
        // the value is read with getNodeValue.
        EXPECT_EQ(getFirstChild(k.attribute), nullptr);
        EXPECT_EQ(getLastChild(k.attribute), nullptr);
        EXPECT_EQ(hasChildNodes(k.attribute), 0);
        EXPECT_EQ(getOwnerElement(k.attribute), root);
        EXPECT_EQ(getOwnerDocument(k.attribute), d.document);
    }
    EXPECT_EQ(item2(map, 3), nullptr);
    release(map);
}

// A child list read item after item steps on from where it was only while nothing changed: a
// change between two items is seen by the second.
TEST(NodeExports, ChildListWalkSeesChangesBetweenItems) {
    // The changes differ in where they hit the list, whose last item read is b: before it, b
    // itself, the item after it, the end, or no child at all.
    enum Change { kInsertFirst, kRemoveCurrent, kRemoveNext, kAppend, kAttribute };
    for (const Change change : {kInsertFirst, kRemoveCurrent, kRemoveNext, kAppend, kAttribute}) {
        SCOPED_TRACE(change);
        // Every change starts from a fresh document, so the effects do not add up.
        NewDocument d;
        std::vector<void*> children;
        for (const char* name : {"a", "b", "c", "d"}) {
            void* child = createElement(d.document, name);
            appendChild(d.root, child);
            // The tree alone holds the children from here on. The vector keeps borrowed pointers
            // and serves as the expected order.
            release(child);
            children.push_back(child);
        }
        void* list = getChildNodes(d.root);
        EXPECT_EQ(item(list, 0), children[0]);
        EXPECT_EQ(item(list, 1), children[1]);
        void* made = createElement(d.document, "n");
        switch (change) {
        case kInsertFirst:
            // The order becomes n, a, b, c, d, so item 2 must be b. Stepping on from the old
            // position would give c.
            insertBefore(d.root, made, children[0]);
            children.insert(children.begin(), made);
            break;
        case kRemoveCurrent:
            // This takes out the very node the list stopped at. The order becomes a, c, d, and
            // item 2 must be d.
            removeChild(d.root, children[1]);
            children.erase(children.begin() + 1);
            break;
        case kRemoveNext:
            removeChild(d.root, children[2]);
            children.erase(children.begin() + 2);
            break;
        case kAppend:
            appendChild(d.root, made);
            children.push_back(made);
            break;
        case kAttribute:
            // No child comes, goes or moves, so item 2 must still be c.
            setAttribute(children[1], "k", "v");
            break;
        }
        // Only two of the changes put the new element into the tree. In the others this release
        // gives up its last reference.
        release(made);
        ASSERT_EQ(getLength2(list), static_cast<int32_t>(children.size()));
        // Reading goes on at 2 because the walk stopped at 1. Starting again from 0 could hide a
        // position that is out of date.
        for (std::size_t i = 2; i < children.size(); ++i)
            EXPECT_EQ(item(list, static_cast<int32_t>(i)), children[i]) << i;
        EXPECT_EQ(item(list, static_cast<int32_t>(children.size())), nullptr);
        release(list);
    }
}
