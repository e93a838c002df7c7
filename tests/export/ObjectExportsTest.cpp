// Reference counts, implementation objects and misuse at the boundary, through the C interface.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

using exporttest::NewDocument;
using exporttest::str;

TEST(ReferenceCounts, CreateAddRefRelease) {
    NewDocument d;
    void* element = createElement(d.document, "e");
    EXPECT_EQ(countReferences(element), 1);
    EXPECT_EQ(addRef(element), 1);
    EXPECT_EQ(countReferences(element), 2);
    EXPECT_EQ(duplicate(element), 1);
    EXPECT_EQ(countReferences(element), 3);
    EXPECT_EQ(release(element), 1);
    EXPECT_EQ(release(element), 1);
    EXPECT_EQ(countReferences(element), 1);
    EXPECT_EQ(release(element), 1);  // destroys it
}

TEST(ReferenceCounts, TreeHoldsItsOwnReference) {
    NewDocument d;
    void* element = createElement(d.document, "e");
    EXPECT_EQ(appendChild(d.root, element), element);  // borrowed result
    EXPECT_EQ(countReferences(element), 2);
    release(element);
    EXPECT_EQ(countReferences(element), 1);
    // The removed child stays valid: its reference moved to the document's pool.
    EXPECT_EQ(removeChild(d.root, element), element);
    EXPECT_EQ(countReferences(element), 1);
    EXPECT_EQ(str(getNodeName(element)), "e");
}

TEST(ReferenceCounts, DuplicateIsAddRef) {
    EXPECT_EQ(reinterpret_cast<void*>(&duplicate), reinterpret_cast<void*>(&addRef));
    EXPECT_EQ(reinterpret_cast<void*>(&DestroyDOMWriter),
              reinterpret_cast<void*>(&DestroyDOMImplementation));
}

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
    void* type = createDocumentType(shared, "t", "", "");
    ASSERT_NE(type, nullptr);
    release(type);
    release(document);
    DestroyDOMImplementation(implementation);
    DestroyDOMImplementation(other);
    // A destroyed implementation is no longer known: calls on it fail instead of crashing.
    EXPECT_EQ(createDocumentType(implementation, "t", "", ""), nullptr);
    DestroyDOMImplementation(implementation);
}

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
    EXPECT_EQ(countReferences(type), 1);
    EXPECT_EQ(getOwnerDocument(type), first);
    void* element = createElement(first, "e");
    EXPECT_EQ(createDocument(implementation, "", "t", element, 8), nullptr);  // no doctype
    release(element);
    release(first);
    DestroyDOMImplementation(implementation);
}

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
    for (int size : {0, -1, -2147483647 - 1}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(createDocument(implementation, "", "r", nullptr, size), nullptr);
    }
    DestroyDOMImplementation(implementation);
}

TEST(Implementations, FullNamePool) {
    NewDocument d("r", 2);
    for (int i = 0; i < 3; ++i) {
        for (const char* name : {"r", "a"}) {
            void* element = createElement(d.document, name);
            ASSERT_NE(element, nullptr) << name;
            release(element);
        }
    }
    EXPECT_EQ(createElement(d.document, "c"), nullptr);
    EXPECT_EQ(setAttribute(d.root, "c", "1"), 0);
    EXPECT_EQ(createAttribute(d.document, "c"), nullptr);
}

// Every export given handles it cannot use: null, an object of the wrong kind, a writer where
// a node is expected, an implementation where a node is expected. Each must return its
// failure value; none may crash.
struct MisuseCase {
    const char* label;
    std::function<bool(void* bad)> failed;  // calls the export with bad; true when it failed
};

class Misuse : public ::testing::Test {
protected:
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

TEST_F(Misuse, EveryExportGivesItsFailureValue) {
    void* doc = d.document;
    void* root = d.root;
    const MisuseCase cases[] = {
        {"addRef",
         [](void* b) {
             return addRef(b) == 0;
         }},
        {"release",
         [](void* b) {
             return release(b) == 0;
         }},
        {"countReferences",
         [](void* b) {
             return countReferences(b) == 0;
         }},
        {"hasFeature",
         [](void* b) {
             return hasFeature(b, "Core", "2.0") == 0;
         }},
        {"createDocumentType",
         [](void* b) {
             return createDocumentType(b, "a", "", "") == nullptr;
         }},
        {"createDocument",
         [](void* b) {
             return createDocument(b, "", "a", nullptr, 4) == nullptr;
         }},
        {"setFormat",
         [](void* b) {
             return setFormat(b, 1) == 0;
         }},
        {"setNewLine",
         [](void* b) {
             return setNewLine(b, "LF") == 0;
         }},
        {"setEncoding",
         [](void* b) {
             return setEncoding(b, "UTF-8") == 0;
         }},
        {"setEncoding2",
         [](void* b) {
             return setEncoding2(b, "UTF-8", 1) == 0;
         }},
        {"writeNode",
         [](void* b) {
             return writeNode(b, nullptr) == nullptr;
         }},
        {"writeNode2",
         [](void* b) {
             return writeNode2(b, "/nonexistent/x", nullptr) == 0;
         }},
        {"getNodeName",
         [](void* b) {
             return getNodeName(b) == nullptr;
         }},
        {"getNodeValue",
         [](void* b) {
             return getNodeValue(b) == nullptr;
         }},
        {"setNodeValue",
         [](void* b) {
             return setNodeValue(b, "v") == 0;
         }},
        {"getNodeType",
         [](void* b) {
             return getNodeType(b) == 0;
         }},
        {"getParentNode",
         [](void* b) {
             return getParentNode(b) == nullptr;
         }},
        {"getChildNodes",
         [](void* b) {
             return getChildNodes(b) == nullptr;
         }},
        {"getFirstChild",
         [](void* b) {
             return getFirstChild(b) == nullptr;
         }},
        {"getLastChild",
         [](void* b) {
             return getLastChild(b) == nullptr;
         }},
        {"getPreviousSibling",
         [](void* b) {
             return getPreviousSibling(b) == nullptr;
         }},
        {"getNextSibling",
         [](void* b) {
             return getNextSibling(b) == nullptr;
         }},
        {"getAttributes",
         [](void* b) {
             return getAttributes(b) == nullptr;
         }},
        {"getOwnerDocument",
         [](void* b) {
             return getOwnerDocument(b) == nullptr;
         }},
        {"insertBefore",
         [root](void* b) {
             return insertBefore(root, b, nullptr) == nullptr;
         }},
        {"insertBefore2",
         [&](void* b) {
             return insertBefore(b, text, nullptr) == nullptr;
         }},
        {"replaceChild",
         [root](void* b) {
             return replaceChild(root, b, b) == nullptr;
         }},
        {"removeChild",
         [root](void* b) {
             return removeChild(root, b) == nullptr;
         }},
        {"appendChild",
         [root](void* b) {
             return appendChild(root, b) == nullptr;
         }},
        {"hasChildNodes",
         [](void* b) {
             return hasChildNodes(b) == 0;
         }},
        {"cloneNode",
         [](void* b) {
             return cloneNode(b, 1) == nullptr;
         }},
        {"normalize",
         [](void* b) {
             return normalize(b) == 0;
         }},
        {"isSupported",
         [](void* b) {
             return isSupported(b, "Core", "2.0") == 0;
         }},
        {"getNamespaceURI",
         [](void* b) {
             return getNamespaceURI(b) == nullptr;
         }},
        {"getPrefix",
         [](void* b) {
             return getPrefix(b) == nullptr;
         }},
        {"getLocalName",
         [](void* b) {
             return getLocalName(b) == nullptr;
         }},
        {"hasAttributes",
         [](void* b) {
             return hasAttributes(b) == 0;
         }},
        {"item",
         [](void* b) {
             return item(b, 0) == nullptr;
         }},
        {"getLength2",
         [](void* b) {
             return getLength2(b) == 0;
         }},
        {"getNamedItem",
         [](void* b) {
             return getNamedItem(b, "a") == nullptr;
         }},
        {"setNamedItem",
         [](void* b) {
             return setNamedItem(b, b) == nullptr;
         }},
        {"removeNamedItem",
         [](void* b) {
             return removeNamedItem(b, "a") == nullptr;
         }},
        {"item2",
         [](void* b) {
             return item2(b, 0) == nullptr;
         }},
        {"getLength3",
         [](void* b) {
             return getLength3(b) == 0;
         }},
        {"getNamedItemNS",
         [](void* b) {
             return getNamedItemNS(b, "", "a") == nullptr;
         }},
        {"setNamedItemNS",
         [](void* b) {
             return setNamedItemNS(b, b) == nullptr;
         }},
        {"removeNamedItemNS",
         [](void* b) {
             return removeNamedItemNS(b, "", "a") == nullptr;
         }},
        {"getTagName",
         [](void* b) {
             return getTagName(b) == nullptr;
         }},
        {"getAttribute",
         [](void* b) {
             return getAttribute(b, "a") == nullptr;
         }},
        {"setAttribute",
         [](void* b) {
             return setAttribute(b, "a", "1") == 0;
         }},
        {"removeAttribute",
         [](void* b) {
             return removeAttribute(b, "a") == 0;
         }},
        {"getAttributeNode",
         [](void* b) {
             return getAttributeNode(b, "a") == nullptr;
         }},
        {"setAttributeNode",
         [root](void* b) {
             return setAttributeNode(root, b) == nullptr;
         }},
        {"removeAttributeNode",
         [root](void* b) {
             return removeAttributeNode(root, b) == nullptr;
         }},
        {"getElementsByTagName",
         [](void* b) {
             return getElementsByTagName(b, "*") == nullptr;
         }},
        {"getAttributeNS",
         [](void* b) {
             return getAttributeNS(b, "", "a") == nullptr;
         }},
        {"setAttributeNS",
         [](void* b) {
             return setAttributeNS(b, "u", "p:a", "1") == 0;
         }},
        {"removeAttributeNS",
         [](void* b) {
             return removeAttributeNS(b, "", "a") == 0;
         }},
        {"getAttributeNodeNS",
         [](void* b) {
             return getAttributeNodeNS(b, "", "a") == nullptr;
         }},
        {"setAttributeNodeNS",
         [root](void* b) {
             return setAttributeNodeNS(root, b) == nullptr;
         }},
        {"hasAttribute",
         [](void* b) {
             return hasAttribute(b, "a") == 0;
         }},
        {"hasAttributeNS",
         [](void* b) {
             return hasAttributeNS(b, "", "a") == 0;
         }},
        {"getName",
         [](void* b) {
             return getName(b) == nullptr;
         }},
        {"getSpecified",
         [](void* b) {
             return getSpecified(b) == 0;
         }},
        {"getValue",
         [](void* b) {
             return getValue(b) == nullptr;
         }},
        {"setValue",
         [](void* b) {
             return setValue(b, "v") == 0;
         }},
        {"getOwnerElement",
         [](void* b) {
             return getOwnerElement(b) == nullptr;
         }},
        {"getData",
         [](void* b) {
             return getData(b) == nullptr;
         }},
        {"setData",
         [](void* b) {
             return setData(b, "d") == 0;
         }},
        {"getLength",
         [](void* b) {
             return getLength(b) == 0;
         }},
        {"substringData",
         [](void* b) {
             return substringData(b, 0, 1) == nullptr;
         }},
        {"appendData",
         [](void* b) {
             return appendData(b, "d") == 0;
         }},
        {"insertData",
         [](void* b) {
             return insertData(b, 0, "d") == 0;
         }},
        {"deleteData",
         [](void* b) {
             return deleteData(b, 0, 1) == 0;
         }},
        {"replaceData",
         [](void* b) {
             return replaceData(b, 0, 1, "d") == 0;
         }},
        {"splitText",
         [](void* b) {
             return splitText(b, 0) == nullptr;
         }},
        {"getTarget",
         [](void* b) {
             return getTarget(b) == nullptr;
         }},
        {"getData2",
         [](void* b) {
             return getData2(b) == nullptr;
         }},
        {"setData2",
         [](void* b) {
             return setData2(b, "d") == 0;
         }},
        {"getName2",
         [](void* b) {
             return getName2(b) == nullptr;
         }},
        {"getEntities",
         [](void* b) {
             return getEntities(b) == nullptr;
         }},
        {"getNotations",
         [](void* b) {
             return getNotations(b) == nullptr;
         }},
        {"getPublicId2",
         [](void* b) {
             return getPublicId2(b) == nullptr;
         }},
        {"getSystemId2",
         [](void* b) {
             return getSystemId2(b) == nullptr;
         }},
        {"getInternalSubset",
         [](void* b) {
             return getInternalSubset(b) == nullptr;
         }},
        {"getPublicId",
         [](void* b) {
             return getPublicId(b) == nullptr;
         }},
        {"getSystemId",
         [](void* b) {
             return getSystemId(b) == nullptr;
         }},
        {"getPublicId3",
         [](void* b) {
             return getPublicId3(b) == nullptr;
         }},
        {"getSystemId3",
         [](void* b) {
             return getSystemId3(b) == nullptr;
         }},
        {"getNotationName",
         [](void* b) {
             return getNotationName(b) == nullptr;
         }},
        {"getDoctype",
         [](void* b) {
             return getDoctype(b) == nullptr;
         }},
        {"getImplementation",
         [](void* b) {
             return getImplementation(b) == nullptr;
         }},
        {"getDocumentElement",
         [](void* b) {
             return getDocumentElement(b) == nullptr;
         }},
        {"createElement",
         [](void* b) {
             return createElement(b, "e") == nullptr;
         }},
        {"createDocumentFragment",
         [](void* b) {
             return createDocumentFragment(b) == nullptr;
         }},
        {"createTextNode",
         [](void* b) {
             return createTextNode(b, "t") == nullptr;
         }},
        {"createComment",
         [](void* b) {
             return createComment(b, "c") == nullptr;
         }},
        {"createCDATASection",
         [](void* b) {
             return createCDATASection(b, "c") == nullptr;
         }},
        {"createProcessingInstruction",
         [](void* b) {
             return createProcessingInstruction(b, "t", "d") == nullptr;
         }},
        {"createAttribute",
         [](void* b) {
             return createAttribute(b, "a") == nullptr;
         }},
        {"createEntityReference",
         [](void* b) {
             return createEntityReference(b, "e") == nullptr;
         }},
        {"getElementsByTagName2",
         [](void* b) {
             return getElementsByTagName2(b, "*") == nullptr;
         }},
        {"importNode",
         [doc](void* b) {
             return importNode(doc, b, 1) == nullptr;
         }},
        {"importNode2",
         [root](void* b) {
             return importNode(b, root, 1) == nullptr;
         }},
        {"createElementNS",
         [](void* b) {
             return createElementNS(b, "u", "e") == nullptr;
         }},
        {"createAttributeNS",
         [](void* b) {
             return createAttributeNS(b, "u", "a") == nullptr;
         }},
        {"getElementsByTagNameNS",
         [](void* b) {
             return getElementsByTagNameNS(b, "*", "*") == nullptr;
         }},
        {"XMLStringToSAX",
         [](void* b) {
             return XMLStringToSAX("<a/>", b) == 0;
         }},
    };
    // The exports for which a text node is an acceptable handle.
    const auto acceptsText = [](const std::string& label) {
        static const char* const kTextOk[] = {
            "addRef",          "release",         "countReferences",  "getNodeName",
            "getNodeValue",    "setNodeValue",    "getNodeType",      "getParentNode",
            "getChildNodes",   "getFirstChild",   "getLastChild",     "getPreviousSibling",
            "getNextSibling",  "getAttributes",   "getOwnerDocument", "appendChild",
            "insertBefore",    "hasChildNodes",   "cloneNode",        "normalize",
            "isSupported",     "getNamespaceURI", "getPrefix",        "getLocalName",
            "hasAttributes",   "getData",         "setData",          "getLength",
            "substringData",   "appendData",      "insertData",       "deleteData",
            "replaceData",     "splitText",       "getPublicId3",     "getSystemId3",
            "getNotationName", "importNode",      "removeChild",      "replaceChild",
            "setNamedItem",    "setNamedItemNS"};
        for (const char* name : kTextOk)
            if (label == name)
                return true;
        return false;
    };
    const auto is = [](const std::string& label, std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (label == name)
                return true;
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string label = c.label;
        EXPECT_TRUE(c.failed(nullptr)) << "null handle";
        // The callback object is the host's own memory, so only null is checked there.
        if (label == "XMLStringToSAX")
            continue;
        if (!is(label, {"hasFeature", "createDocumentType", "createDocument"})) {
            EXPECT_TRUE(c.failed(d.implementation)) << "implementation handle";
        }
        if (!is(label, {"setFormat", "setNewLine", "setEncoding", "setEncoding2"})) {
            EXPECT_TRUE(c.failed(writer)) << "writer handle";
        }
        if (!acceptsText(label)) {
            EXPECT_TRUE(c.failed(text)) << "text node";
        }
    }
    EXPECT_EQ(countReferences(text), 1);
    EXPECT_EQ(str(getData(text)), "t");
}

TEST_F(Misuse, NullTextArguments) {
    EXPECT_EQ(createElement(d.document, nullptr), nullptr);
    EXPECT_EQ(setAttribute(d.root, "a", nullptr), 0);
    EXPECT_EQ(setAttribute(d.root, nullptr, "1"), 0);
    EXPECT_EQ(hasAttributes(d.root), 0);
    EXPECT_EQ(setData(text, nullptr), 0);
    EXPECT_EQ(str(getData(text)), "t");
    EXPECT_EQ(setNewLine(writer, nullptr), 0);
    EXPECT_EQ(CreateDocument(nullptr, 8), nullptr);
    EXPECT_EQ(CreateDocument2(nullptr, 8), nullptr);
    EXPECT_EQ(XMLStringToSAX(nullptr, nullptr), 0);
    exporttest::Recorder recorder;
    EXPECT_EQ(XMLStringToSAX(nullptr, &recorder), 0);
    EXPECT_EQ(XMLFileToSAX(nullptr, &recorder), 0);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(Misuse, DestroyIgnoresWhatItDoesNotKnow) {
    DestroyDOMImplementation(nullptr);
    DestroyDOMImplementation(text);  // a node: not an implementation or writer the library made
    DestroyDOMWriter(text);
    EXPECT_EQ(countReferences(text), 1);
    void* gone = CreateDOMWriter();
    DestroyDOMWriter(gone);
    EXPECT_EQ(setFormat(gone, 1), 0);
    DestroyDOMWriter(gone);  // a second destroy is ignored
}
