// The Element, Attr, CharacterData, Text, ProcessingInstruction, DocumentType, Notation,
// entity and Document exports, through the C interface.
#include <climits>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

using exporttest::LoadedDocument;
using exporttest::NewDocument;
using exporttest::str;

TEST(ElementExports, AttributesByName) {
    NewDocument d;
    EXPECT_EQ(setAttribute(d.root, "a", "1"), 1);
    EXPECT_EQ(hasAttribute(d.root, "a"), 1);
    EXPECT_STREQ(getAttribute(d.root, "a"), "1");
    // Reading the node adds no reference, so it must not be released. It is the live attribute:
    // the value set through it below is what getAttribute returns next.
    void* node = getAttributeNode(d.root, "a");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(countReferences(node), 1);  // borrowed: only the element holds it
    EXPECT_STREQ(getName(node), "a");
    EXPECT_EQ(getSpecified(node), 1);
    EXPECT_EQ(getOwnerElement(node), d.root);
    EXPECT_EQ(getParentNode(node), nullptr);
    EXPECT_EQ(setValue(node, "2"), 1);
    EXPECT_STREQ(getAttribute(d.root, "a"), "2");
    EXPECT_EQ(removeAttribute(d.root, "a"), 1);
    EXPECT_EQ(removeAttribute(d.root, "a"), 1);  // nothing to remove is no error
    EXPECT_EQ(hasAttribute(d.root, "a"), 0);
    EXPECT_EQ(getAttributeNode(d.root, "a"), nullptr);
    // A missing attribute is answered with a text and not with null, so only hasAttribute or
    // getAttributeNode tells that it is missing.
    EXPECT_STREQ(getAttribute(d.root, "a"), "");
}

TEST(ElementExports, AttributeNodes) {
    NewDocument d;
    NewDocument other;
    void* first = createAttribute(d.document, "a");
    setValue(first, "1");
    // Null here means that no attribute of that name was replaced. The refusals further down give
    // null as well, so the return value alone does not tell success from failure; the next
    // replacement shows that first had gone in.
    EXPECT_EQ(setAttributeNode(d.root, first), nullptr);
    void* second = createAttribute(d.document, "a");
    EXPECT_EQ(setAttributeNode(d.root, second), first);  // replaced, removed
    EXPECT_EQ(getOwnerElement(first), nullptr);
    void* element = createElement(d.document, "e");
    EXPECT_EQ(setAttributeNode(element, second), nullptr) << "in use by another element";
    EXPECT_EQ(removeAttributeNode(element, second), nullptr) << "not an attribute of it";
    // Getting second back shows that the two refused calls on the other element left it attached
    // to the root.
    EXPECT_EQ(removeAttributeNode(d.root, second), second);
    // An attribute belongs to the document whose factory made it, and both ways of attaching a
    // node refuse one from elsewhere.
    void* foreign = createAttribute(other.document, "f");
    EXPECT_EQ(setAttributeNode(d.root, foreign), nullptr) << "wrong document";
    EXPECT_EQ(setAttributeNodeNS(d.root, foreign), nullptr);
    // Attaching a node does not take over the creator's reference, so each created node is
    // released once here, whether it was attached, replaced or refused.
    release(foreign);
    release(element);
    release(second);
    release(first);
}

TEST(ElementExports, NamespacedAttributes) {
    NewDocument d;
    EXPECT_EQ(setAttributeNS(d.root, "urn:u", "p:a", "1"), 1);
    EXPECT_EQ(hasAttributeNS(d.root, "urn:u", "a"), 1);
    EXPECT_EQ(hasAttributeNS(d.root, "urn:other", "a"), 0);
    EXPECT_STREQ(getAttributeNS(d.root, "urn:u", "a"), "1");
    // The same attribute is also found by its qualified name, prefix included.
    EXPECT_STREQ(getAttribute(d.root, "p:a"), "1");
    void* node = getAttributeNodeNS(d.root, "urn:u", "a");
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(getNamespaceURI(node), "urn:u");
    EXPECT_STREQ(getLocalName(node), "a");
    EXPECT_STREQ(getPrefix(node), "p");
    // The namespaced lookup goes by URI and local name and ignores the prefix, so q:a takes the
    // place of p:a.
    void* replacement = createAttributeNS(d.document, "urn:u", "q:a");
    EXPECT_EQ(setAttributeNodeNS(d.root, replacement), node);
    release(replacement);
    // Removes the replacement, although it was stored with another prefix than the first
    // attribute.
    EXPECT_EQ(removeAttributeNS(d.root, "urn:u", "a"), 1);
    EXPECT_EQ(getAttributeNodeNS(d.root, "urn:u", "a"), nullptr);
}

TEST(ElementExports, TagNameListsAreNewAndLive) {
    NewDocument d;
    // The four lists are made before x and y exist. The later counts can only be right if a list
    // follows the tree and is not a snapshot.
    void* list = getElementsByTagName(d.root, "x");
    void* all = getElementsByTagName2(d.document, "*");
    void* spaced = getElementsByTagNameNS(d.document, "urn:u", "*");
    void* other = getElementsByTagName(d.root, "x");
    EXPECT_NE(other, list);  // a new list at every call
    release(other);
    EXPECT_EQ(getLength2(list), 0);
    EXPECT_EQ(getLength2(all), 1);  // the root itself
    void* x = createElement(d.document, "x");
    appendChild(d.root, x);
    release(x);
    // Placed below x and not directly below the root, so the lists must search all levels.
    void* y = createElementNS(d.document, "urn:u", "p:y");
    appendChild(x, y);
    release(y);
    EXPECT_EQ(getLength2(list), 1);
    EXPECT_EQ(item(list, 0), x);
    // The root, x and p:y. The list for urn:u counts p:y alone, since its "*" stands for any local
    // name within that namespace.
    EXPECT_EQ(getLength2(all), 3);
    EXPECT_EQ(getLength2(spaced), 1);
    EXPECT_EQ(item(spaced, 0), y);
    // The std::string makes this a comparison of text; two plain char pointers would be compared
    // by address.
    EXPECT_EQ(getTagName(y), std::string("p:y"));
    release(spaced);
    release(all);
    release(list);
}

TEST(CharacterDataExports, EditsAndLengths) {
    NewDocument d;
    // The edits lead from "hello" to "hello world", ">hello world", "hello world" again and at
    // last "HELLO world". Each depends on the one before, so a wrong step shows in the final text.
    void* text = createTextNode(d.document, "hello");
    EXPECT_EQ(getLength(text), 5);
    EXPECT_EQ(appendData(text, " world"), 1);
    EXPECT_EQ(insertData(text, 0, ">"), 1);
    EXPECT_EQ(deleteData(text, 0, 1), 1);
    EXPECT_EQ(replaceData(text, 0, 5, "HELLO"), 1);
    EXPECT_STREQ(getData(text), "HELLO world");
    // The text has 11 bytes, so offset 100 lies outside it. A refused edit returns 0 and does not
    // move the offset to the nearest valid one.
    EXPECT_EQ(insertData(text, 100, "x"), 0);
    EXPECT_EQ(deleteData(text, -1, 1), 0);
    EXPECT_EQ(replaceData(text, 100, 1, "x"), 0);
    EXPECT_STREQ(getData(text), "HELLO world");  // refused edits change nothing
    void* comment = createComment(d.document, "c");
    EXPECT_EQ(setData(comment, "changed"), 1);
    EXPECT_STREQ(getData(comment), "changed");
    EXPECT_STREQ(getNodeValue(comment), "changed");
    void* utf8 = createTextNode(d.document, "\xC3\xA9");
    EXPECT_EQ(getLength(utf8), 2);  // bytes, not characters
    release(utf8);
    release(comment);
    release(text);
}

TEST(CharacterDataExports, SubstringResultBuffer) {
    NewDocument d;
    void* text = createTextNode(d.document, "abcdef");
    const char* first = substringData(text, 1, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "bc");
    // The count is cut at the end of the data: from offset 3 only three bytes remain, whatever the
    // 100 asks for.
    const char* second = substringData(text, 3, 100);
    // The second result replaces the first in place, so a host that needs both must copy the first
    // before it calls again.
    EXPECT_EQ(second, first);  // one buffer, overwritten
    EXPECT_STREQ(second, "def");
    EXPECT_EQ(substringData(text, 6, 1), nullptr);   // offset beyond the data
    EXPECT_EQ(substringData(text, -1, 1), nullptr);  // negative offset
    EXPECT_STREQ(first, "def");                      // a failing call keeps the buffer
    release(text);
}

TEST(CharacterDataExports, SplitText) {
    NewDocument d;
    for (bool cdata : {false, true}) {
        SCOPED_TRACE(cdata);
        void* text =
            cdata ? createCDATASection(d.document, "abcd") : createTextNode(d.document, "abcd");
        // The node needs a parent here: only then does the split-off rest become its next sibling
        // and gain the parent's reference.
        appendChild(d.root, text);
        void* rest = splitText(text, 1);
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(countReferences(rest), 2);  // the caller's and the parent's
        // Splitting keeps the kind of node, so a CDATA section gives another CDATA section and not
        // plain text.
        EXPECT_EQ(getNodeType(rest), getNodeType(text));
        EXPECT_STREQ(getData(text), "a");
        EXPECT_STREQ(getData(rest), "bcd");
        EXPECT_EQ(getNextSibling(text), rest);
        // After the first split the node holds only "a", so offset 5 is out of range.
        EXPECT_EQ(splitText(text, 5), nullptr);
        release(rest);
        release(text);
    }
    void* comment = createComment(d.document, "abc");
    EXPECT_EQ(splitText(comment, 1), nullptr);  // a comment is no text node
    release(comment);
}

TEST(LeafExports, ProcessingInstruction) {
    NewDocument d;
    void* pi = createProcessingInstruction(d.document, "target", "data");
    EXPECT_STREQ(getTarget(pi), "target");
    // Processing instructions have accessors of their own, getData2 and setData2. getData is for
    // character data and answers null for this node, as checked below.
    EXPECT_STREQ(getData2(pi), "data");
    EXPECT_EQ(setData2(pi, "new"), 1);
    EXPECT_STREQ(getData2(pi), "new");
    EXPECT_STREQ(getNodeValue(pi), "new");
    EXPECT_EQ(getData(pi), nullptr);  // not character data
    release(pi);
}

TEST(LeafExports, NotationsAndTheEntityAccessors) {
    LoadedDocument d("<!DOCTYPE r [<!NOTATION n PUBLIC 'pub' 'sys'><!ENTITY e SYSTEM 'x' NDATA n>"
                     "<!ENTITY i 'internal'>]><r/>");
    ASSERT_NE(d.document, nullptr);
    void* type = getDoctype(d.document);
    ASSERT_NE(type, nullptr);
    // The document declares an unparsed and an internal entity, yet the map has no entries:
    // declarations of entities do not become nodes.
    void* entities = getEntities(type);
    ASSERT_NE(entities, nullptr);
    EXPECT_EQ(getLength3(entities), 0);  // no entity nodes exist
    void* again = getEntities(type);
    // Each call makes a new map, so each result is released separately at the end of the test.
    EXPECT_NE(again, entities);
    void* notations = getNotations(type);
    ASSERT_EQ(getLength3(notations), 1);
    void* notation = item2(notations, 0);
    // Lookup by index and lookup by name give the same node, not two copies of it.
    EXPECT_EQ(getNamedItem(notations, "n"), notation);
    EXPECT_STREQ(getNodeName(notation), "n");
    EXPECT_STREQ(getPublicId(notation), "pub");
    EXPECT_STREQ(getSystemId(notation), "sys");
    // The entity accessors answer a notation's identifiers, and empty texts otherwise.
    EXPECT_STREQ(getPublicId3(notation), "pub");
    EXPECT_STREQ(getSystemId3(notation), "sys");
    EXPECT_STREQ(getNotationName(notation), "");
    // An element is neither an entity nor a notation, but the entity accessors accept it and still
    // return a text, never null.
    void* root = getDocumentElement(d.document);
    EXPECT_STREQ(getPublicId3(root), "");
    EXPECT_STREQ(getSystemId3(root), "");
    EXPECT_STREQ(getNotationName(root), "");
    EXPECT_EQ(setNamedItem(notations, root), nullptr);  // declarations are read-only
    release(notations);
    release(again);
    release(entities);
}

TEST(DocumentExports, FactoriesAndAccessors) {
    NewDocument d;
    EXPECT_EQ(getDoctype(d.document), nullptr);
    EXPECT_EQ(getDocumentElement(d.document), d.root);
    EXPECT_EQ(getOwnerDocument(d.document), nullptr);
    void* shared = getImplementation(d.document);
    NewDocument other;
    // Two documents made separately report the same implementation pointer. It is not released
    // here.
    EXPECT_EQ(getImplementation(other.document), shared);
    void* comment = createComment(d.document, "c");
    // Puts a node in front of the root at document level, so that the root is no longer the
    // document's first child.
    EXPECT_EQ(insertBefore(d.document, comment, d.root), comment);
    EXPECT_EQ(getDocumentElement(d.document), d.root);  // the comment is skipped
    release(comment);
    // The reference is not expanded, so it has no children, and cloneNode refuses to copy it.
    void* reference = createEntityReference(d.document, "ent");
    EXPECT_EQ(hasChildNodes(reference), 0);
    EXPECT_EQ(cloneNode(reference, 1), nullptr);
    release(reference);
    EXPECT_EQ(getElementById(d.document, "root"), nullptr);
    setAttribute(d.root, "id", "x");
    // An attribute that is merely called id is not of type ID, so the lookup by id does not find
    // the element.
    EXPECT_EQ(getElementById(d.document, "x"), nullptr);
}

TEST(DocumentExports, ImportNode) {
    NewDocument source;
    NewDocument target;
    void* child = createElement(source.document, "c");
    appendChild(source.root, child);
    release(child);
    setAttribute(source.root, "a", "1");
    // Only the low byte of the flag counts: 0x100 is not zero, but 0x100 & 0xFF is, so that copy
    // is shallow like the one for 0.
    for (int32_t deep : {0, 1, 0x100}) {
        SCOPED_TRACE(deep);
        void* copy = importNode(target.document, source.root, deep);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(getOwnerDocument(copy), target.document);
        EXPECT_EQ(hasChildNodes(copy), (deep & 0xFF) != 0 ? 1 : 0);
        // Attributes come along with the element even in a shallow copy; the flag decides only
        // about children.
        EXPECT_STREQ(getAttribute(copy, "a"), "1");
        release(copy);
    }
    // A document node itself cannot be imported, only nodes from inside it.
    EXPECT_EQ(importNode(target.document, source.document, 1), nullptr);
    EXPECT_EQ(getParentNode(child), source.root);  // the source is untouched
}

// Every way of taking an attribute out of its element hands back the node the element held: the
// element's reference moved to the document's pool, so the host may still read it.
TEST(RemovedAttributes, StayReadableWithThePoolsReference) {
    // remove gets the element, its document and its attribute map, uses the ones it needs, and
    // must return the attribute node that was in place before.
    struct Case {
        const char* label;
        std::function<void*(void* element, void* document, void* map)> remove;
    };
    const Case cases[] = {
        {"setAttribute",
         [](void* e, void*, void*) {
             // Must be fetched before the call. Setting an attribute by name puts a new node in
             // place and does not change the value of the old one, and setAttribute returns no
             // node.
             void* old = getAttributeNode(e, "a");
             setAttribute(e, "a", "new");
             return old;
         }},
        {"setAttributeNode",
         [](void* e, void* d, void*) {
             // fresh can be released straight after it is attached, because the element then holds
             // its own reference. old is returned without a release, since the host owns no
             // reference to it.
             void* fresh = createAttribute(d, "a");
             void* old = setAttributeNode(e, fresh);
             release(fresh);
             return old;
         }},
        {"setNamedItem",
         [](void*, void* d, void* m) {
             void* fresh = createAttribute(d, "a");
             void* old = setNamedItem(m, fresh);
             release(fresh);
             return old;
         }},
        {"removeAttributeNode",
         [](void* e, void*, void*) {
             return removeAttributeNode(e, getAttributeNode(e, "a"));
         }},
        {"removeNamedItem",
         [](void*, void*, void* m) {
             return removeNamedItem(m, "a");
         }},
        {"removeNamedItemNS",
         [](void*, void*, void* m) {
             return removeNamedItemNS(m, "", "");
         }},
    };
    NewDocument d;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new element for each case, so no case sees what an earlier removal left behind, while
        // the document, and with it the pool, serves all of them.
        void* element = createElement(d.document, "e");
        setAttribute(element, "a", "old");
        void* map = getAttributes(element);
        void* removed = c.remove(element, d.document, map);
        ASSERT_NE(removed, nullptr);
        // Exactly one reference is left. The host did not acquire it and must not release it, and
        // this loop does not.
        EXPECT_EQ(countReferences(removed), 1);
        EXPECT_EQ(getOwnerElement(removed), nullptr);
        EXPECT_EQ(getNextSibling(removed), nullptr);
        EXPECT_STREQ(getValue(removed), "old");
        // Depending on the case the element now has no such attribute or a new node under the same
        // name; neither may be the removed one.
        EXPECT_NE(getAttributeNode(element, "a"), removed);
        // The map and the element go first, so that the last read below depends on the pool's
        // reference alone.
        release(map);
        release(element);
        EXPECT_STREQ(getName(removed), "a");  // outlives its element too
    }
}

// Offsets must lie inside the data, also for insertData; negative counts read as "to the end".
TEST(CharacterDataBounds, StrictOffsetsThroughTheExports) {
    struct Case {
        const char* label;
        const char* data;
        // Returns whether the export accepted the call; the substring cases also check the text
        // they got.
        std::function<bool(void* text)> call;
        bool accepted;
        // The data expected after the call. For refused edits and for substrings it equals the
        // starting data, which shows that neither changes the node.
        const char* after;
    };
    // For "abc" the valid offsets are 0 to 2: inserting at 2 gives "abxc", inserting at 3 is
    // refused, and only appendData adds at the end. Deleting from 1 with a count of 100 or -1 both
    // leave "a". INT_MIN is the one negative count that cannot be negated in an int. Offsets count
    // bytes, so a substring may cut a two-byte character in half.
    const Case cases[] = {
        {"insertAtLength", "abc", [](void* t) { return insertData(t, 3, "x") != 0; }, false, "abc"},
        {"insertBeforeLast", "abc", [](void* t) { return insertData(t, 2, "x") != 0; }, true,
         "abxc"},
        {"insertIntoEmpty", "", [](void* t) { return insertData(t, 0, "x") != 0; }, false, ""},
        {"appendToEmpty", "", [](void* t) { return appendData(t, "x") != 0; }, true, "x"},
        {"deleteAtLength", "abc", [](void* t) { return deleteData(t, 3, 1) != 0; }, false, "abc"},
        {"deletePastEnd", "abc", [](void* t) { return deleteData(t, 1, 100) != 0; }, true, "a"},
        {"deleteNegativeCount", "abc", [](void* t) { return deleteData(t, 1, -1) != 0; }, true,
         "a"},
        {"deleteNothing", "abc", [](void* t) { return deleteData(t, 2, 0) != 0; }, true, "abc"},
        {"replaceFirst", "abc", [](void* t) { return replaceData(t, 0, 1, "zz") != 0; }, true,
         "zzbc"},
        {"replaceMinCount", "abc", [](void* t) { return replaceData(t, 1, INT_MIN, "") != 0; },
         true, "a"},
        {"replaceAtLength", "abc", [](void* t) { return replaceData(t, 3, 0, "x") != 0; }, false,
         "abc"},
        {"substringEmpty", "abc", [](void* t) { return str(substringData(t, 0, 0)) == ""; }, true,
         "abc"},
        {"substringOfEmpty", "", [](void* t) { return substringData(t, 0, 0) != nullptr; }, false,
         ""},
        {"substringHalfCharacter", "h\xC3\xA9",
         [](void* t) { return str(substringData(t, 1, 1)) == "\xC3"; }, true, "h\xC3\xA9"},
        {"substringNegativeCount", "abc",
         [](void* t) { return str(substringData(t, 1, -1)) == "bc"; }, true, "abc"},
    };
    NewDocument d;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        void* text = createTextNode(d.document, c.data);
        // The call has to come before the data is read, since it makes the edit that the next line
        // judges.
        EXPECT_EQ(c.call(text), c.accepted);
        EXPECT_STREQ(getData(text), c.after);
        release(text);
    }
}

TEST(CharacterDataBounds, SplitAtZeroButNotAtTheEnd) {
    NewDocument d;
    void* text = createTextNode(d.document, "abc");
    // Offset 3 is the length of "abc". It is refused here just as it is for the other edits,
    // although the split would only give an empty rest.
    EXPECT_EQ(splitText(text, 3), nullptr);
    EXPECT_EQ(splitText(text, -1), nullptr);
    // Offset 0 is allowed and moves the whole text into the new node. Without a parent there is
    // nothing to insert the rest into, so no second reference is added.
    void* rest = splitText(text, 0);  // detached: the caller's reference alone
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(countReferences(rest), 1);
    EXPECT_EQ(getParentNode(rest), nullptr);
    EXPECT_STREQ(getData(text), "");
    EXPECT_STREQ(getData(rest), "abc");
    EXPECT_EQ(splitText(text, 0), nullptr);  // nothing left to split
    release(rest);
    release(text);
}

// A loaded document has a document type of its own, with empty name and identifiers.
TEST(LoadedDocumentType, EmptyAndOwnedByTheDocument) {
    // The external subset is named but not needed: loading succeeds without it, and its identifier
    // does not appear in the accessors below.
    LoadedDocument d("<!DOCTYPE r SYSTEM 'never-read.dtd'><r/>");
    ASSERT_NE(d.document, nullptr);
    void* type = getDoctype(d.document);
    ASSERT_NE(type, nullptr);
    // 10 is the DOM's number for a document type node.
    EXPECT_EQ(getNodeType(type), 10u);
    EXPECT_EQ(getOwnerDocument(type), d.document);
    EXPECT_EQ(getParentNode(type), nullptr);
    // The document's own reference is the only one, so what getDoctype returns is borrowed.
    EXPECT_EQ(countReferences(type), 1);
    for (const char* text : {getName2(type), getPublicId2(type), getSystemId2(type),
                             getInternalSubset(type), getNodeName(type)}) {
        // Stops at a null pointer, so that a missing text is told apart from one with the wrong
        // content.
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
    }
    // The document type is reached only through getDoctype. It is not among the document's
    // children, so the root element comes first although the declaration precedes it in the
    // source.
    EXPECT_EQ(getFirstChild(d.document), getDocumentElement(d.document));
}

// The caller sizes the pool; the largest size a host can pass still gives a working document.
TEST(NamePoolSize, LargestSizeIsUsable) {
    void* implementation = CreateDOMImplementation();
    // INT_MAX is a hint no pool can treat carelessly: rounding it up or adding to it in an int
    // would overflow.
    void* document = createDocument(implementation, "", "r", nullptr, INT_MAX);
    ASSERT_NE(document, nullptr);
    // Two new names and the root's own name, so the pool has to take in fresh entries as well as
    // find one it already holds.
    for (const char* name : {"a", "b", "r"}) {
        void* element = createElement(document, name);
        ASSERT_NE(element, nullptr);
        release(element);
    }
    release(document);
    DestroyDOMImplementation(implementation);
    // Loading takes the size by a separate route from createDocument, so it is tried with the
    // largest value too.
    LoadedDocument loaded("<r a='1'><c/></r>", INT_MAX);
    EXPECT_NE(loaded.document, nullptr);
}
