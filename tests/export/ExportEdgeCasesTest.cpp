// Edge cases a host meets through the C interface: removed objects and their counts, refused
// tree changes that must leave the tree alone, strict character-data bounds, declaration maps,
// the loaded document's type, very large name pools and DOCTYPE lines that cannot be written.
#include <climits>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

using exporttest::dataFile;
using exporttest::LoadedDocument;
using exporttest::NewDocument;
using exporttest::str;
using exporttest::Writer;

// Every way of taking an attribute out of its element hands back the node the element held: the
// element's reference moved to the document's pool, so the host may still read it.
TEST(RemovedAttributes, StayReadableWithThePoolsReference) {
    struct Case {
        const char* label;
        std::function<void*(void* element, void* document, void* map)> remove;
    };
    const Case cases[] = {
        {"setAttribute",
         [](void* e, void*, void*) {
             void* old = getAttributeNode(e, "a");
             setAttribute(e, "a", "new");
             return old;
         }},
        {"setAttributeNode",
         [](void* e, void* d, void*) {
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
         [](void* e, void*, void*) { return removeAttributeNode(e, getAttributeNode(e, "a")); }},
        {"removeNamedItem", [](void*, void*, void* m) { return removeNamedItem(m, "a"); }},
        {"removeNamedItemNS", [](void*, void*, void* m) { return removeNamedItemNS(m, "", ""); }},
    };
    NewDocument d;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        void* element = createElement(d.document, "e");
        setAttribute(element, "a", "old");
        void* map = getAttributes(element);
        void* removed = c.remove(element, d.document, map);
        ASSERT_NE(removed, nullptr);
        EXPECT_EQ(countReferences(removed), 1);
        EXPECT_EQ(getOwnerElement(removed), nullptr);
        EXPECT_EQ(getNextSibling(removed), nullptr);
        EXPECT_STREQ(getValue(removed), "old");
        EXPECT_NE(getAttributeNode(element, "a"), removed);
        release(map);
        release(element);
        EXPECT_STREQ(getName(removed), "a");  // outlives its element too
    }
}

// An attribute's owner element is no parent: as the reference child or the old child of a tree
// change it is not found, and nothing moves, not even a new child that had a parent elsewhere.
TEST(RefusedTreeChanges, AttributeIsNoChildOfItsElement) {
    NewDocument d;
    setAttribute(d.root, "a", "1");
    void* attribute = getAttributeNode(d.root, "a");
    void* holder = createElement(d.document, "holder");
    void* moved = createElement(d.document, "moved");
    void* child = createElement(d.document, "child");
    appendChild(d.root, child);
    appendChild(holder, moved);
    EXPECT_EQ(insertBefore(d.root, moved, attribute), nullptr);
    EXPECT_EQ(replaceChild(d.root, moved, attribute), nullptr);
    EXPECT_EQ(removeChild(d.root, attribute), nullptr);
    EXPECT_EQ(getParentNode(moved), holder);
    EXPECT_EQ(getFirstChild(d.root), child);
    EXPECT_EQ(getLastChild(d.root), child);
    EXPECT_EQ(getOwnerElement(attribute), d.root);
    EXPECT_EQ(countReferences(moved), 2);
    release(child);
    release(moved);
    release(holder);
}

// Offsets must lie inside the data, also for insertData; negative counts read as "to the end".
TEST(CharacterDataBounds, StrictOffsetsThroughTheExports) {
    struct Case {
        const char* label;
        const char* data;
        std::function<bool(void* text)> call;
        bool accepted;
        const char* after;
    };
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
        EXPECT_EQ(c.call(text), c.accepted);
        EXPECT_STREQ(getData(text), c.after);
        release(text);
    }
}

TEST(CharacterDataBounds, SplitAtZeroButNotAtTheEnd) {
    NewDocument d;
    void* text = createTextNode(d.document, "abc");
    EXPECT_EQ(splitText(text, 3), nullptr);
    EXPECT_EQ(splitText(text, -1), nullptr);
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

// Only elements merge their text; documents and fragments are left as they are.
TEST(Normalize, DocumentsAndFragmentsAreNotNormalized) {
    NewDocument d;
    void* fragment = createDocumentFragment(d.document);
    for (void* container : {d.root, fragment}) {
        for (const char* part : {"a", "b"}) {
            void* text = createTextNode(d.document, part);
            appendChild(container, text);
            release(text);
        }
    }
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
    void* n = item2(notations, 0);
    void* m = item2(notations, 1);
    EXPECT_EQ(getParentNode(n), d.document);  // a child of the document, not of its type
    EXPECT_EQ(getNodeType(n), 12u);
    EXPECT_EQ(getNamedItem(notations, "m"), m);
    EXPECT_STREQ(getPublicId(m), "p");
    EXPECT_STREQ(getSystemId(m), "");
    // Notations have no namespace and no local name: only the empty pair finds one, the first.
    EXPECT_EQ(getNamedItemNS(notations, "", ""), n);
    EXPECT_EQ(getNamedItemNS(notations, "", "n"), nullptr);
    EXPECT_EQ(item2(notations, 2), nullptr);
    EXPECT_EQ(item2(notations, -1), nullptr);
    EXPECT_EQ(removeNamedItem(notations, "n"), nullptr);
    EXPECT_EQ(removeNamedItemNS(notations, "", ""), nullptr);
    EXPECT_EQ(setNamedItemNS(notations, n), nullptr);
    EXPECT_EQ(getLength3(notations), 2);
    EXPECT_EQ(setNodeValue(n, "x"), 0);
    EXPECT_EQ(cloneNode(n, 0), nullptr);
    EXPECT_EQ(importNode(d.document, n, 0), nullptr);
    release(notations);
}

// A loaded document has a document type of its own, with empty name and identifiers.
TEST(LoadedDocumentType, EmptyAndOwnedByTheDocument) {
    LoadedDocument d("<!DOCTYPE r SYSTEM 'never-read.dtd'><r/>");
    ASSERT_NE(d.document, nullptr);
    void* type = getDoctype(d.document);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(getNodeType(type), 10u);
    EXPECT_EQ(getOwnerDocument(type), d.document);
    EXPECT_EQ(getParentNode(type), nullptr);
    EXPECT_EQ(countReferences(type), 1);
    for (const char* text : {getName2(type), getPublicId2(type), getSystemId2(type),
                             getInternalSubset(type), getNodeName(type)}) {
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
    }
    EXPECT_EQ(getFirstChild(d.document), getDocumentElement(d.document));
}

// The caller sizes the pool; the largest size a host can pass still gives a working document.
TEST(NamePoolSize, LargestSizeIsUsable) {
    void* implementation = CreateDOMImplementation();
    void* document = createDocument(implementation, "", "r", nullptr, INT_MAX);
    ASSERT_NE(document, nullptr);
    for (const char* name : {"a", "b", "r"}) {
        void* element = createElement(document, name);
        ASSERT_NE(element, nullptr);
        release(element);
    }
    release(document);
    DestroyDOMImplementation(implementation);
    LoadedDocument loaded("<r a='1'><c/></r>", INT_MAX);
    EXPECT_NE(loaded.document, nullptr);
}

// A system literal is quoted with the quote it does not hold; one holding both, or a control
// byte in it or in the name, cannot be written at all, so the write fails instead of giving
// text that no parser reads.
TEST(UnwritableDoctype, RefusedInsteadOfWritten) {
    struct Case {
        const char* name;
        const char* systemId;
        const char* expected;  // null: refused
    };
    const Case cases[] = {
        {"r", "a'b", "<!DOCTYPE r SYSTEM \"a'b\">\n<r/>\n\n"},
        {"r", "a\"b", "<!DOCTYPE r SYSTEM 'a\"b'>\n<r/>\n\n"},
        {"r", "a\tb", "<!DOCTYPE r SYSTEM \"a\tb\">\n<r/>\n\n"},
        {"r", "a\"b'c", nullptr},
        {"r", "'\"", nullptr},
        {"r", "a\x01", nullptr},
        {"r\x1F", "s", nullptr},
    };
    void* implementation = CreateDOMImplementation();
    Writer writer;
    setNewLine(writer.handle, "LF");
    const std::string path = dataFile("doctype-line.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.systemId);
        void* type = createDocumentType(implementation, c.name, "", c.systemId);
        void* document = createDocument(implementation, "", "r", type, 8);
        const char* written = writeNode(writer.handle, document);
        if (c.expected == nullptr) {
            EXPECT_EQ(written, nullptr);
            EXPECT_EQ(writeNode2(writer.handle, path.c_str(), document), 0);
        } else {
            EXPECT_EQ(str(written), std::string("<?xml version=\"1.0\"?>\n") + c.expected);
        }
        setFormat(writer.handle, 2);  // without the line, nothing stands in the way
        EXPECT_STREQ(writeNode(writer.handle, document), "<r/>\n\n");
        setFormat(writer.handle, 1);
        release(document);
    }
    DestroyDOMImplementation(implementation);
}
