// Reference counts, implementation objects and misuse at the boundary, through the C interface.
#include <string>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

using exporttest::NewDocument;
using exporttest::str;

TEST(ReferenceCounts, CreateAddRefRelease) {
    NewDocument d;
    void* element = createElement(d.document, "e");
    EXPECT_EQ(countReferences(element), 1);
    // The result 1 reports success and is not the new count: the count goes from 1 to 3 and back
    // while each of these calls returns 1.
    EXPECT_EQ(addRef(element), 1);
    EXPECT_EQ(countReferences(element), 2);
    EXPECT_EQ(duplicate(element), 1);
    EXPECT_EQ(countReferences(element), 3);
    EXPECT_EQ(release(element), 1);
    EXPECT_EQ(release(element), 1);
    EXPECT_EQ(countReferences(element), 1);
    // Giving up the last reference succeeds like any other release, but the pointer must not be
    // used afterwards.
    EXPECT_EQ(release(element), 1);  // destroys it
}

TEST(ReferenceCounts, TreeHoldsItsOwnReference) {
    NewDocument d;
    void* element = createElement(d.document, "e");
    EXPECT_EQ(appendChild(d.root, element), element);  // borrowed result
    // One reference is the creator's and the other the tree's, so the creator may release its own
    // and the element stays.
    EXPECT_EQ(countReferences(element), 2);
    release(element);
    EXPECT_EQ(countReferences(element), 1);
    // The removed child stays valid: its reference moved to the document's pool.
    EXPECT_EQ(removeChild(d.root, element), element);
    // The test has no reference of its own any more. Releasing the element here would take away
    // the one the document holds.
    EXPECT_EQ(countReferences(element), 1);
    EXPECT_EQ(str(getNodeName(element)), "e");
}

// Each pair is one function exported under two names, so the calls of a pair are interchangeable.
// The casts let the addresses be compared as plain pointers.
TEST(ReferenceCounts, DuplicateIsAddRef) {
    EXPECT_EQ(reinterpret_cast<void*>(&duplicate), reinterpret_cast<void*>(&addRef));
    EXPECT_EQ(reinterpret_cast<void*>(&DestroyDOMWriter),
              reinterpret_cast<void*>(&DestroyDOMImplementation));
}

// An implementation from CreateDOMImplementation belongs to the caller, who must destroy it. The
// one a document returns is shared and is not the caller's to destroy.
TEST(Implementations, PrivateAndShared) {
    void* implementation = CreateDOMImplementation();
    void* other = CreateDOMImplementation();
    ASSERT_NE(implementation, nullptr);
    EXPECT_NE(implementation, other);  // a new one at every call
    void* document = createDocument(implementation, "", "r", nullptr, 8);
    void* shared = getImplementation(document);
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, implementation);
    EXPECT_EQ(hasFeature(shared, "Core", "2.0"), hasFeature(implementation, "Core", "2.0"));
    // Destroying the shared one is refused; it stays usable.
    DestroyDOMImplementation(shared);
    EXPECT_EQ(getImplementation(document), shared);
    // The unchanged pointer alone would not prove much; making a document type shows that the
    // shared implementation still works.
    void* type = createDocumentType(shared, "t", "", "");
    ASSERT_NE(type, nullptr);
    release(type);
    release(document);
    DestroyDOMImplementation(implementation);
    DestroyDOMImplementation(other);
    // A destroyed implementation is no longer known: calls on it fail instead of crashing.
    EXPECT_EQ(createDocumentType(implementation, "t", "", ""), nullptr);
    // A second destroy of the same pointer must do nothing.
    DestroyDOMImplementation(implementation);
}

// createDocument takes over the caller's reference to the document type. The type has no owner
// document before the call and the new document afterwards, and the test releases only the
// document.
TEST(Implementations, CreateDocumentTakesTheDoctype) {
    void* implementation = CreateDOMImplementation();
    void* type = createDocumentType(implementation, "html", "pub", "sys");
    EXPECT_EQ(getOwnerDocument(type), nullptr);
    void* document = createDocument(implementation, "", "html", type, 8);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(getDoctype(document), type);
    EXPECT_EQ(getOwnerDocument(type), document);
    EXPECT_EQ(str(getName2(type)), "html");
    EXPECT_EQ(str(getPublicId2(type)), "pub");
    EXPECT_EQ(str(getSystemId2(type)), "sys");
    EXPECT_EQ(str(getInternalSubset(type)), "");
    EXPECT_EQ(getFirstChild(document), getDocumentElement(document));  // the type is no child
    release(document);                                                 // releases the type as well
    DestroyDOMImplementation(implementation);
}

// A borrowed document type handed over as if owned would end up released by two documents.
TEST(Implementations, CreateDocumentRefusesAnAdoptedDoctype) {
    void* implementation = CreateDOMImplementation();
    void* type = createDocumentType(implementation, "t", "", "");
    void* first = createDocument(implementation, "", "t", type, 8);
    EXPECT_EQ(createDocument(implementation, "", "t", getDoctype(first), 8), nullptr);
    // The refused call took nothing: the type still has its single reference, held by the first
    // document, and the same owner.
    EXPECT_EQ(countReferences(type), 1);
    EXPECT_EQ(getOwnerDocument(type), first);
    void* element = createElement(first, "e");
    EXPECT_EQ(createDocument(implementation, "", "t", element, 8), nullptr);  // no doctype
    release(element);
    release(first);
    DestroyDOMImplementation(implementation);
}

// With a namespace "p:r" is split into the prefix p and the local name r. With an empty namespace
// the root has no local name, and "p:r" is kept whole as its tag name.
TEST(Implementations, CreateDocumentNamespaces) {
    NewDocument spaced("p:r", 8, "urn:u");
    EXPECT_EQ(str(getNamespaceURI(spaced.root)), "urn:u");
    EXPECT_EQ(str(getPrefix(spaced.root)), "p");
    EXPECT_EQ(str(getLocalName(spaced.root)), "r");
    NewDocument plain("p:r", 8, "");
    EXPECT_EQ(str(getNamespaceURI(plain.root)), "");
    EXPECT_EQ(str(getLocalName(plain.root)), "");
    EXPECT_EQ(str(getTagName(plain.root)), "p:r");
}

TEST(Implementations, NamePoolSizeRefusedBelowOne) {
    void* implementation = CreateDOMImplementation();
    // The last value is the smallest 32-bit int. It is written as a subtraction because 2147483648
    // does not fit in an int, so its negative cannot be written directly.
    for (int size : {0, -1, -2147483647 - 1}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(createDocument(implementation, "", "r", nullptr, size), nullptr);
    }
    DestroyDOMImplementation(implementation);
}

// A pool of size 2 is full once "r" and "a" are in it. Names it already holds can be used again,
// which the three rounds check, while a new one is refused for elements and attributes alike.
TEST(Implementations, FullNamePool) {
    NewDocument d("r", 2);
    for (int i = 0; i < 3; ++i) {
        for (const char* name : {"r", "a"}) {
            void* element = createElement(d.document, name);
            ASSERT_NE(element, nullptr) << name;
            // Releasing the element does not take its name out of the pool; if it did, "c" would
            // find room below.
            release(element);
        }
    }
    EXPECT_EQ(createElement(d.document, "c"), nullptr);
    EXPECT_EQ(setAttribute(d.root, "c", "1"), 0);
    EXPECT_EQ(createAttribute(d.document, "c"), nullptr);
}

// Null texts and destroy calls at the boundary; every export under every kind of bad handle is in
// tests/reliability/MisuseTest.cpp.
class Misuse : public ::testing::Test {
protected:
    // The document is a member, so it is built before SetUp runs and destroyed after TearDown. The
    // text node is therefore made and released while its document exists.
    void SetUp() override {
        text = createTextNode(d.document, "t");
        writer = CreateDOMWriter();
    }
    void TearDown() override {
        release(text);
        DestroyDOMWriter(writer);
    }
    NewDocument d;
    void* text = nullptr;
    void* writer = nullptr;
};

TEST_F(Misuse, NullTextArguments) {
    EXPECT_EQ(createElement(d.document, nullptr), nullptr);
    EXPECT_EQ(setAttribute(d.root, "a", nullptr), 0);
    EXPECT_EQ(setAttribute(d.root, nullptr, "1"), 0);
    // Neither refused setAttribute call left an attribute behind, whether the name or the value
    // was null.
    EXPECT_EQ(hasAttributes(d.root), 0);
    EXPECT_EQ(setData(text, nullptr), 0);
    EXPECT_EQ(str(getData(text)), "t");
    EXPECT_EQ(setNewLine(writer, nullptr), 0);
    EXPECT_EQ(CreateDocument(nullptr, 8), nullptr);
    EXPECT_EQ(CreateDocument2(nullptr, 8), nullptr);
    EXPECT_EQ(XMLStringToSAX(nullptr, nullptr), 0);
    exporttest::Recorder recorder;
    // The recorder is usable here, so the null text alone causes the refusal. It must end up
    // empty, without even a startDocument.
    EXPECT_EQ(XMLStringToSAX(nullptr, &recorder), 0);
    EXPECT_EQ(XMLFileToSAX(nullptr, &recorder), 0);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(Misuse, DestroyIgnoresWhatItDoesNotKnow) {
    DestroyDOMImplementation(nullptr);
    DestroyDOMImplementation(text);  // a node: not an implementation or writer the library made
    DestroyDOMWriter(text);
    // The text node is a live object of another kind. A destroy call that simply counted down
    // would have released it, and the count of 1 shows that it was left alone.
    EXPECT_EQ(countReferences(text), 1);
    void* gone = CreateDOMWriter();
    DestroyDOMWriter(gone);
    // The destroyed writer is no longer known, so a call on it fails with 0.
    EXPECT_EQ(setFormat(gone, 1), 0);
    DestroyDOMWriter(gone);  // a second destroy is ignored
}
