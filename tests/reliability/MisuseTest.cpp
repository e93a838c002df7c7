// Misuse at the boundary: every export, given a null handle, a null text, a live object of a kind
// it does not take, or a writer or implementation handle that the library did not make (or has
// destroyed), returns its failure value and leaves the objects the host holds as they were.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReliabilitySupport.h"
#include "tesselxml.h"

namespace {

using reliability::str;

// Every kind of handle a host can come to hold.
enum Kind : int {
    // The values index kKindNames and the array in World::handle, and give the bit position in a
    // Mask. A new kind therefore needs the same place in all three. Null is 0, so loops that want
    // real objects start at Document.
    Null,
    Document,
    Element,
    Attribute,
    Text,
    CData,
    Comment,
    ProcessingInstruction,
    DocumentType,
    Notation,
    Fragment,
    EntityReference,
    // The four collections are counted and released like nodes, but the node exports have to
    // refuse them.
    ChildList,
    TagList,
    AttributeMap,
    DeclarationMap,
    // Writers and implementations are created and destroyed, not counted, so addRef and release
    // have to refuse them.
    Writer,
    PrivateImplementation,
    // The implementation a document answers with, as opposed to one from CreateDOMImplementation;
    // the Destroy exports must leave it working.
    SharedImplementation,
    // This kind and the next are pointer values kept after the matching Destroy export has run on
    // them.
    DestroyedWriter,
    DestroyedImplementation,
    Foreign,
    // Has to stay last, as it sizes the arrays. It is 22 now, and a 32-bit Mask has room for 32
    // kinds.
    KindCount
};

// Used in the trace of a failing call. A name left out would still compile, because the remaining
// entries of the array become null.
const char* const kKindNames[KindCount] = {
    "null",           "document",        "element",      "attribute",   "text",
    "cdata",          "comment",         "pi",           "doctype",     "notation",
    "fragment",       "entity ref",      "child list",   "tag list",    "attribute map",
    "decl map",       "writer",          "private impl", "shared impl", "destroyed writer",
    "destroyed impl", "foreign address",
};

using Mask = uint32_t;
// Element is 2, so its bit is 1 << 2 = 4.
constexpr Mask bit(Kind k) { return Mask{1} << k; }

// A processing instruction also holds data but is not in this group: it has getData2 and setData2
// of its own, and getData must refuse it.
constexpr Mask kCharacterData = bit(Text) | bit(CData) | bit(Comment);
// The node exports are not tried with these kinds. getFirstChild may rightly return null for a
// node without children, which the table could not tell from a refusal.
constexpr Mask kNodes = bit(Document) | bit(Element) | bit(Attribute) | kCharacterData |
                        bit(ProcessingInstruction) | bit(DocumentType) | bit(Notation) |
                        bit(Fragment) | bit(EntityReference);
// What the reference-counting exports accept. Writers and implementations are left out, so those
// exports are tried with them and must fail.
constexpr Mask kObjects =
    kNodes | bit(ChildList) | bit(TagList) | bit(AttributeMap) | bit(DeclarationMap);
// Lists and maps have separate masks because their exports differ: item and getLength2 must refuse
// a map, item2 and getLength3 a list.
constexpr Mask kLists = bit(ChildList) | bit(TagList);
constexpr Mask kMaps = bit(AttributeMap) | bit(DeclarationMap);
// hasFeature and the two creating exports take either kind, while the Destroy rows accept only the
// private one and are tried with the shared one.
constexpr Mask kImplementations = bit(PrivateImplementation) | bit(SharedImplementation);
// Handles that are not live library objects at all: offered only to the exports that take a
// writer or an implementation, which recognise their own objects; anywhere else such an
// address is a stale pointer, outside the contract.
constexpr Mask kNotMade = bit(DestroyedWriter) | bit(DestroyedImplementation) | bit(Foreign);

// The objects of one test, made fresh for each row.
class World {
public:
    // Makes or finds one object of each kind around a single small document. A lookup that finds
    // nothing leaves its member null, which complete() reports before any row's call is made.
    World() {
        // Holds a notation, a processing instruction, a comment, a plain and a namespaced
        // attribute, text beside CDATA, and a child element. The rows in kCases use the same names
        // (a, e, and b in urn:p), so a change here has to be matched there.
        document = CreateDocument2("<!DOCTYPE r [<!NOTATION n PUBLIC 'pub'>]><?pi data?><!--c-->"
                                   "<r a='1' xmlns:p='urn:p' p:b='2'>t<![CDATA[cd]]><e/></r>",
                                   64);
        element = getDocumentElement(document);
        for (void* child = getFirstChild(document); child; child = getNextSibling(child)) {
            // 12, 7 and 8 are the DOM node type numbers of notation, processing instruction and
            // comment. The notation is looked for among the document's own children, next to the
            // other two.
            if (getNodeType(child) == 12)
                notation = child;
            if (getNodeType(child) == 7)
                pi = child;
            if (getNodeType(child) == 8)
                comment = child;
        }
        attribute = getAttributeNode(element, "a");
        // This step and the next rely on the order inside the root: the text t comes first, the
        // CDATA section right after it.
        text = getFirstChild(element);
        cdata = getNextSibling(text);
        shared = getImplementation(document);
        // Stands apart from the document, so it is released separately. The doctype that was
        // parsed with the document is the one getDoctype returns below.
        doctype = createDocumentType(shared, "d", "p", "s");
        fragment = createDocumentFragment(document);
        entityRef = createEntityReference(document, "x");
        childList = getChildNodes(element);
        tagList = getElementsByTagName2(document, "e");
        attributeMap = getAttributes(element);
        declarationMap = getNotations(getDoctype(document));
        // The live writer and implementation are made before the other two are destroyed. Made
        // afterwards, one could be given a freed address, and the destroyed handle would then name
        // a live object.
        writer = CreateDOMWriter();
        privateImpl = CreateDOMImplementation();
        destroyedWriter = CreateDOMWriter();
        DestroyDOMWriter(destroyedWriter);
        destroyedImpl = CreateDOMImplementation();
        DestroyDOMImplementation(destroyedImpl);
        // Has no parent, so the insertion rows can offer it as a proper child, and a call that
        // wrongly inserted it into the document would alter the written text.
        fresh = createElement(document, "fresh");
        // The text and the count are taken last, so that they include whatever the setup above did
        // to the document.
        snapshot = str(writeNode(writer, document));
        documentCount = countReferences(document);
    }

    ~World() {
        // Nodes found by walking the document, the attribute and the shared implementation are not
        // released here, and the destroyed handles are not touched again. If complete() failed,
        // some of these may be null, which the table requires release and the Destroy exports to
        // withstand.
        for (void* object : {childList, tagList, attributeMap, declarationMap, fresh, doctype,
                             fragment, entityRef})
            release(object);
        release(document);
        DestroyDOMWriter(writer);
        DestroyDOMImplementation(privateImpl);
    }

    // A copy would release and destroy the same handles a second time.
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void* handle(Kind k) {
        // The entries stand in the order of Kind, since k is used directly as the index.
        void* const handles[KindCount] = {
            nullptr,        document,  element,     attribute, text,
            cdata,          comment,   pi,          doctype,   notation,
            fragment,       entityRef, childList,   tagList,   attributeMap,
            declarationMap, writer,    privateImpl, shared,    destroyedWriter,
            destroyedImpl,  &foreign,
        };
        return handles[k];
    }

    // Every object the world made must have been found or made.
    bool complete() {
        // Starts past Null, the one kind whose handle is meant to be null.
        for (int k = Document; k < KindCount; ++k)
            if (handle(static_cast<Kind>(k)) == nullptr)
                return false;
        return true;
    }

    void* document = nullptr;
    void* element = nullptr;
    void* attribute = nullptr;
    void* text = nullptr;
    void* cdata = nullptr;
    void* comment = nullptr;
    void* pi = nullptr;
    void* doctype = nullptr;
    void* notation = nullptr;
    void* fragment = nullptr;
    void* entityRef = nullptr;
    void* childList = nullptr;
    void* tagList = nullptr;
    void* attributeMap = nullptr;
    void* declarationMap = nullptr;
    void* writer = nullptr;
    void* privateImpl = nullptr;
    void* shared = nullptr;
    void* destroyedWriter = nullptr;
    void* destroyedImpl = nullptr;
    void* fresh = nullptr;  // a detached element to offer as a child
    // Memory of the World itself, so the address is valid and readable although no library object
    // lives there.
    int foreign[8] = {};    // an address the library never made
    std::string snapshot;
    int32_t documentCount = 0;
};

// Which text argument a call gets as null (-1: none).
struct Texts {
    int nulled = -1;
    // Lets one call expression serve every pass: with Texts{1}, at(0, "XML") still gives "XML"
    // while at(1, "1.0") gives null. With the default of -1 no index matches and all texts are
    // passed as written.
    const char* at(int i, const char* value) const { return i == nulled ? nullptr : value; }
};

// The overloads cover the return types of the calls in kCases, so the macros can wrap them all
// alike. For strings the pointer is tested, not the text: an empty string counts as an answer, not
// as a refusal.
bool failed(void* r) { return r == nullptr; }
bool failed(const char* r) { return r == nullptr; }
bool failed(unsigned char r) { return r == 0; }
bool failed(int32_t r) { return r == 0; }
bool failed(uint32_t r) { return r == 0; }

using Call = bool (*)(World& w, void* h, const Texts& t);

// One call with the argument under test left open, and what the test needs to know to fill it in.
struct MisuseCase {
    const char* label;  // the export, and the argument under test when it is not the first
    bool hasHandle;     // whether the call has a handle argument to misuse
    Mask accepted;      // kinds under which the call may succeed; not tried
    // Has to equal the number of t.at indexes in the call. One too many gives a pass in which
    // nothing is null, so the call may succeed; one too few leaves an argument untried.
    int textCount;      // text arguments, each also tried as null
    // A plain function pointer, so the lambdas in the table capture nothing and reach the objects
    // through w, h and t.
    Call call;
};

// The expression runs each time the row is called, not when the table is built, so w.fresh means
// the fresh element of the World in use. The casts to void keep rows that ignore a parameter from
// drawing warnings.
#define CASE(label, accepted, texts, expression)                                                   \
    MisuseCase {                                                                                   \
        label, true, accepted, texts, [](World& w, void* h, const Texts& t) {                      \
            (void)w, (void)h, (void)t;                                                             \
            return failed(expression);                                                             \
        }                                                                                          \
    }
// With hasHandle false the handle loop is passed over and h arrives as null. A row with 0 texts is
// called once as it stands, which is how the null callback objects are tried.
#define TEXT_ONLY(label, texts, expression)                                                        \
    MisuseCase {                                                                                   \
        label, false, 0, texts, [](World& w, void* h, const Texts& t) {                            \
            (void)w, (void)h, (void)t;                                                             \
            return failed(expression);                                                             \
        }                                                                                          \
    }
// A void export gives no value to judge, so the lambda reports success. The row then rests on the
// call returning and on the checks made after the loops.
#define NO_RESULT(label, accepted, statement)                                                      \
    MisuseCase {                                                                                   \
        label, true, accepted, 0, [](World& w, void* h, const Texts& t) {                          \
            (void)w, (void)h, (void)t;                                                             \
            statement;                                                                             \
            return true;                                                                           \
        }                                                                                          \
    }

// A label in parentheses names the argument that receives h when it is not the first; "map and
// node" rows pass the same handle as both. Null is in the mask where the argument may be left out,
// as for the doctype of createDocument and the refChild of insertBefore. The Destroy rows leave
// out the live writer and the private implementation, because the later checks and ~World still
// use them.
const MisuseCase kCases[] = {
    // Objects and reference counts.
    NO_RESULT("DestroyDOMImplementation", bit(Writer) | bit(PrivateImplementation),
              DestroyDOMImplementation(h)),
    NO_RESULT("DestroyDOMWriter", bit(Writer) | bit(PrivateImplementation), DestroyDOMWriter(h)),
    CASE("addRef", kObjects, 0, addRef(h)),
    CASE("duplicate", kObjects, 0, duplicate(h)),
    CASE("release", kObjects, 0, release(h)),
    CASE("countReferences", kObjects, 0, countReferences(h)),

    // Loading, implementation and writing.
    TEXT_ONLY("CreateDocument", 1, CreateDocument(t.at(0, reliability::fixtureFile()), 16)),
    TEXT_ONLY("CreateDocument2", 1, CreateDocument2(t.at(0, "<a/>"), 16)),
    CASE("hasFeature", kImplementations, 2, hasFeature(h, t.at(0, "XML"), t.at(1, "1.0"))),
    CASE("createDocumentType", kImplementations, 3,
         createDocumentType(h, t.at(0, "d"), t.at(1, "p"), t.at(2, "s"))),
    CASE("createDocument", kImplementations, 2,
         createDocument(h, t.at(0, "urn:a"), t.at(1, "p:a"), nullptr, 16)),
    CASE("createDocument(doctype)", bit(Null) | bit(DocumentType), 0,
         createDocument(w.shared, "urn:a", "p:a", h, 16)),
    CASE("setFormat", bit(Writer), 0, setFormat(h, 4)),
    CASE("setNewLine", bit(Writer), 1, setNewLine(h, t.at(0, "LF"))),
    CASE("setEncoding", bit(Writer), 1, setEncoding(h, t.at(0, "UTF-8"))),
    CASE("setEncoding2", bit(Writer), 1, setEncoding2(h, t.at(0, "UTF-8"), 1)),
    CASE("writeNode", bit(Writer), 0, writeNode(h, w.document)),
    CASE("writeNode(node)", kNodes, 0, writeNode(w.writer, h)),
    CASE("writeNode2", bit(Writer), 1,
         writeNode2(h, t.at(0, reliability::scratchFile("misuse.xml").c_str()), w.document)),
    CASE("writeNode2(node)", kNodes, 0,
         writeNode2(w.writer, reliability::scratchFile("misuse.xml").c_str(), h)),
    // The callback object is the host's own memory, not a handle: only null can be refused.
    TEXT_ONLY("XMLFileToSAX(callbacks)", 0, XMLFileToSAX(reliability::fixtureFile(), nullptr)),
    TEXT_ONLY("XMLStringToSAX(callbacks)", 0, XMLStringToSAX("<a/>", nullptr)),
    TEXT_ONLY("XMLFileToSAX", 1,
              XMLFileToSAX(t.at(0, reliability::fixtureFile()), reliability::silentCallbacks())),
    TEXT_ONLY("XMLStringToSAX", 1, XMLStringToSAX(t.at(0, "<a/>"), reliability::silentCallbacks())),

    // Node.
    CASE("getNodeName", kNodes, 0, getNodeName(h)),
    CASE("getNodeValue", kNodes, 0, getNodeValue(h)),
    CASE("setNodeValue", kNodes, 1, setNodeValue(h, t.at(0, "v"))),
    CASE("getNodeType", kNodes, 0, getNodeType(h)),
    CASE("getParentNode", kNodes, 0, getParentNode(h)),
    CASE("getChildNodes", kNodes, 0, getChildNodes(h)),
    CASE("getFirstChild", kNodes, 0, getFirstChild(h)),
    CASE("getLastChild", kNodes, 0, getLastChild(h)),
    CASE("getPreviousSibling", kNodes, 0, getPreviousSibling(h)),
    CASE("getNextSibling", kNodes, 0, getNextSibling(h)),
    CASE("getAttributes", kNodes, 0, getAttributes(h)),
    CASE("getOwnerDocument", kNodes, 0, getOwnerDocument(h)),
    CASE("insertBefore", kNodes, 0, insertBefore(h, w.fresh, nullptr)),
    CASE("insertBefore(newChild)", kNodes, 0, insertBefore(w.element, h, nullptr)),
    CASE("insertBefore(refChild)", kNodes | bit(Null), 0, insertBefore(w.element, w.fresh, h)),
    CASE("replaceChild", kNodes, 0, replaceChild(h, w.fresh, w.text)),
    CASE("replaceChild(newChild)", kNodes, 0, replaceChild(w.element, h, w.text)),
    CASE("replaceChild(oldChild)", kNodes, 0, replaceChild(w.element, w.fresh, h)),
    CASE("replaceChild(newChild and oldChild)", kNodes, 0, replaceChild(w.element, h, h)),
    CASE("removeChild", kNodes, 0, removeChild(h, w.text)),
    CASE("removeChild(oldChild)", kNodes, 0, removeChild(w.element, h)),
    CASE("appendChild", kNodes, 0, appendChild(h, w.fresh)),
    CASE("appendChild(newChild)", kNodes, 0, appendChild(w.element, h)),
    CASE("hasChildNodes", kNodes, 0, hasChildNodes(h)),
    CASE("cloneNode", kNodes, 0, cloneNode(h, 1)),
    CASE("normalize", kNodes, 0, normalize(h)),
    CASE("isSupported", kNodes, 2, isSupported(h, t.at(0, "XML"), t.at(1, "2.0"))),
    CASE("getNamespaceURI", kNodes, 0, getNamespaceURI(h)),
    CASE("getPrefix", kNodes, 0, getPrefix(h)),
    CASE("getLocalName", kNodes, 0, getLocalName(h)),
    CASE("hasAttributes", kNodes, 0, hasAttributes(h)),

    // NodeList and NamedNodeMap.
    CASE("item", kLists, 0, item(h, 0)),
    CASE("getLength2", kLists, 0, getLength2(h)),
    CASE("getNamedItem", kMaps, 1, getNamedItem(h, t.at(0, "a"))),
    CASE("setNamedItem", kMaps, 0, setNamedItem(h, w.attribute)),
    CASE("setNamedItem(node)", kNodes, 0, setNamedItem(w.attributeMap, h)),
    CASE("setNamedItem(map and node)", kNodes | kMaps, 0, setNamedItem(h, h)),
    CASE("removeNamedItem", kMaps, 1, removeNamedItem(h, t.at(0, "a"))),
    CASE("item2", kMaps, 0, item2(h, 0)),
    CASE("getLength3", kMaps, 0, getLength3(h)),
    CASE("getNamedItemNS", kMaps, 2, getNamedItemNS(h, t.at(0, "urn:p"), t.at(1, "b"))),
    CASE("setNamedItemNS", kMaps, 0, setNamedItemNS(h, w.attribute)),
    CASE("setNamedItemNS(node)", kNodes, 0, setNamedItemNS(w.attributeMap, h)),
    CASE("setNamedItemNS(map and node)", kNodes | kMaps, 0, setNamedItemNS(h, h)),
    CASE("removeNamedItemNS", kMaps, 2, removeNamedItemNS(h, t.at(0, "urn:p"), t.at(1, "b"))),

    // Element and Attr.
    CASE("getTagName", bit(Element), 0, getTagName(h)),
    CASE("getAttribute", bit(Element), 1, getAttribute(h, t.at(0, "a"))),
    CASE("setAttribute", bit(Element), 2, setAttribute(h, t.at(0, "a"), t.at(1, "v"))),
    CASE("removeAttribute", bit(Element), 1, removeAttribute(h, t.at(0, "a"))),
    CASE("getAttributeNode", bit(Element), 1, getAttributeNode(h, t.at(0, "a"))),
    CASE("setAttributeNode", bit(Element), 0, setAttributeNode(h, w.attribute)),
    CASE("setAttributeNode(attribute)", kNodes, 0, setAttributeNode(w.element, h)),
    CASE("removeAttributeNode", bit(Element), 0, removeAttributeNode(h, w.attribute)),
    CASE("removeAttributeNode(attribute)", kNodes, 0, removeAttributeNode(w.element, h)),
    CASE("getElementsByTagName", bit(Element), 1, getElementsByTagName(h, t.at(0, "e"))),
    CASE("getAttributeNS", bit(Element), 2, getAttributeNS(h, t.at(0, "urn:p"), t.at(1, "b"))),
    CASE("setAttributeNS", bit(Element), 3,
         setAttributeNS(h, t.at(0, "urn:p"), t.at(1, "p:c"), t.at(2, "v"))),
    CASE("removeAttributeNS", bit(Element), 2,
         removeAttributeNS(h, t.at(0, "urn:p"), t.at(1, "b"))),
    CASE("getAttributeNodeNS", bit(Element), 2,
         getAttributeNodeNS(h, t.at(0, "urn:p"), t.at(1, "b"))),
    CASE("setAttributeNodeNS", bit(Element), 0, setAttributeNodeNS(h, w.attribute)),
    CASE("setAttributeNodeNS(attribute)", kNodes, 0, setAttributeNodeNS(w.element, h)),
    CASE("hasAttribute", bit(Element), 1, hasAttribute(h, t.at(0, "a"))),
    CASE("hasAttributeNS", bit(Element), 2, hasAttributeNS(h, t.at(0, "urn:p"), t.at(1, "b"))),
    CASE("getName", bit(Attribute), 0, getName(h)),
    CASE("getSpecified", bit(Attribute), 0, getSpecified(h)),
    CASE("getValue", bit(Attribute), 0, getValue(h)),
    CASE("setValue", bit(Attribute), 1, setValue(h, t.at(0, "v"))),
    CASE("getOwnerElement", bit(Attribute), 0, getOwnerElement(h)),

    // CharacterData, Text, ProcessingInstruction, DocumentType, Notation, entities.
    CASE("getData", kCharacterData, 0, getData(h)),
    CASE("setData", kCharacterData, 1, setData(h, t.at(0, "d"))),
    CASE("getLength", kCharacterData, 0, getLength(h)),
    CASE("substringData", kCharacterData, 0, substringData(h, 0, 1)),
    CASE("appendData", kCharacterData, 1, appendData(h, t.at(0, "d"))),
    CASE("insertData", kCharacterData, 1, insertData(h, 0, t.at(0, "d"))),
    CASE("deleteData", kCharacterData, 0, deleteData(h, 0, 1)),
    CASE("replaceData", kCharacterData, 1, replaceData(h, 0, 1, t.at(0, "d"))),
    CASE("splitText", bit(Text) | bit(CData), 0, splitText(h, 0)),
    CASE("getTarget", bit(ProcessingInstruction), 0, getTarget(h)),
    CASE("getData2", bit(ProcessingInstruction), 0, getData2(h)),
    CASE("setData2", bit(ProcessingInstruction), 1, setData2(h, t.at(0, "d"))),
    CASE("getName2", bit(DocumentType), 0, getName2(h)),
    CASE("getEntities", bit(DocumentType), 0, getEntities(h)),
    CASE("getNotations", bit(DocumentType), 0, getNotations(h)),
    CASE("getPublicId2", bit(DocumentType), 0, getPublicId2(h)),
    CASE("getSystemId2", bit(DocumentType), 0, getSystemId2(h)),
    CASE("getInternalSubset", bit(DocumentType), 0, getInternalSubset(h)),
    CASE("getPublicId", bit(Notation), 0, getPublicId(h)),
    CASE("getSystemId", bit(Notation), 0, getSystemId(h)),
    // No entity nodes exist; the entity accessors answer for any node.
    CASE("getPublicId3", kNodes, 0, getPublicId3(h)),
    CASE("getSystemId3", kNodes, 0, getSystemId3(h)),
    CASE("getNotationName", kNodes, 0, getNotationName(h)),

    // Document.
    CASE("getDoctype", bit(Document), 0, getDoctype(h)),
    CASE("getImplementation", bit(Document), 0, getImplementation(h)),
    CASE("getDocumentElement", bit(Document), 0, getDocumentElement(h)),
    CASE("createElement", bit(Document), 1, createElement(h, t.at(0, "n"))),
    CASE("createDocumentFragment", bit(Document), 0, createDocumentFragment(h)),
    CASE("createTextNode", bit(Document), 1, createTextNode(h, t.at(0, "d"))),
    CASE("createComment", bit(Document), 1, createComment(h, t.at(0, "d"))),
    CASE("createCDATASection", bit(Document), 1, createCDATASection(h, t.at(0, "d"))),
    CASE("createProcessingInstruction", bit(Document), 2,
         createProcessingInstruction(h, t.at(0, "t"), t.at(1, "d"))),
    CASE("createAttribute", bit(Document), 1, createAttribute(h, t.at(0, "n"))),
    CASE("createEntityReference", bit(Document), 1, createEntityReference(h, t.at(0, "n"))),
    CASE("getElementsByTagName2", bit(Document), 1, getElementsByTagName2(h, t.at(0, "e"))),
    CASE("importNode", bit(Document), 0, importNode(h, w.element, 1)),
    CASE("importNode(node)", kNodes, 0, importNode(w.document, h, 1)),
    CASE("createElementNS", bit(Document), 2, createElementNS(h, t.at(0, "urn:a"), t.at(1, "p:n"))),
    CASE("createAttributeNS", bit(Document), 2,
         createAttributeNS(h, t.at(0, "urn:a"), t.at(1, "p:n"))),
    CASE("getElementsByTagNameNS", bit(Document), 2,
         getElementsByTagNameNS(h, t.at(0, "*"), t.at(1, "e"))),
    CASE("getElementById", bit(Document), 1, getElementById(h, t.at(0, "i"))),
};

// GoogleTest names a failing case by its parameter.
void PrintTo(const MisuseCase& c, std::ostream* os) { *os << c.label; }

// True when the mask holds writer or implementation bits and no others: bit(Writer) of setFormat
// passes, kObjects of release does not. An empty mask also has no other bits, so the second test
// rules it out.
bool takesWriterOrImplementation(Mask accepted) {
    return (accepted & ~(bit(Writer) | kImplementations)) == 0 && accepted != 0;
}

// Each row runs as its own test with its own World, so what one export changes cannot reach the
// next row.
class Misuse : public ::testing::TestWithParam<MisuseCase> {};

// Calls the row with the handle kinds it must refuse, then with each text null, and last compares
// the World with its baseline. The calls share one World, so a change made by an earlier one is
// still there to be found at the end.
TEST_P(Misuse, GivesTheFailureValueAndChangesNothing) {
    const MisuseCase& c = GetParam();
    World w;
    // A member left null would turn its pass into a second test of Null and hide that the kind was
    // not tried.
    ASSERT_TRUE(w.complete());

    if (c.hasHandle) {
        for (int k = Null; k < KindCount; ++k) {
            const Kind kind = static_cast<Kind>(k);
            // An accepted kind may succeed and change the World: release, for one, would give up a
            // reference that ~World still means to release.
            if (c.accepted & bit(kind))
                continue;
            // setFormat accepts one of the 22 kinds and is tried with the other 21, destroyed
            // handles included. release accepts the 15 in kObjects and skips these three, which
            // leaves null, the writer and the two implementations.
            if ((bit(kind) & kNotMade) && !takesWriterOrImplementation(c.accepted))
                continue;
            // Names the kind in the failure message, where the expectation alone would show only
            // that the call gave false.
            SCOPED_TRACE(kKindNames[kind]);
            EXPECT_TRUE(c.call(w, w.handle(kind), Texts{}));
        }
    }
    // Rows such as XMLStringToSAX(callbacks) have their null written into the call. Neither loop
    // would run them, so they are called here.
    if (!c.hasHandle && c.textCount == 0) {
        EXPECT_TRUE(c.call(w, nullptr, Texts{}));
    }
    // Each text argument as null, with a handle of a kind the export takes.
    Kind taken = Null;
    // Picks the lowest accepted kind past Null, so that the null text and not a null handle is
    // what the export has to refuse. hasFeature gets the private implementation and getNamedItem
    // the attribute map. For a row without a handle the loop does not run and taken stays Null.
    for (int k = Document; k < KindCount && c.hasHandle; ++k)
        if (c.accepted & bit(static_cast<Kind>(k))) {
            taken = static_cast<Kind>(k);
            break;
        }
    for (int i = 0; i < c.textCount; ++i) {
        SCOPED_TRACE("text argument " + std::to_string(i) + " null");
        // Texts{i} makes one text null and leaves the others as written, so each argument is tried
        // by itself.
        EXPECT_TRUE(c.call(w, w.handle(taken), Texts{i}));
    }

    // The refusals left the host's objects as they were.
    EXPECT_EQ(str(writeNode(w.writer, w.document)), w.snapshot);
    // A call that failed but kept or dropped a reference to the document would leave the written
    // text the same and show only here.
    EXPECT_EQ(countReferences(w.document), w.documentCount);
    EXPECT_EQ(getImplementation(w.document), w.shared);
    // The Destroy rows are tried with the shared implementation, so it is used once more here and
    // has to answer as the private one does.
    EXPECT_EQ(hasFeature(w.shared, "XML", "1.0"), hasFeature(w.privateImpl, "XML", "1.0"));
    // Shows that the writer is still accepted. It comes after the comparison of the written text
    // because it sets the writer's format.
    EXPECT_EQ(setFormat(w.writer, 1), 1);
}

// GoogleTest wants parameter names that are unique and made of letters, digits and underscores, so
// the labels are rewritten here. Two rows must not come out with the same name.
INSTANTIATE_TEST_SUITE_P(AllExports, Misuse, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MisuseCase>& info) {
                             std::string name;
                             // Characters other than letters, digits and the opening parenthesis
                             // are dropped: "replaceChild(newChild and oldChild)" becomes
                             // replaceChildArgnewChildandoldChild.
                             for (const char* p = info.param.label; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) {
                                     name += *p;
                                 } else if (*p == '(') {
                                     // Marks where the argument's name begins, as in
                                     // createDocumentArgdoctype.
                                     name += "Arg";
                                 }
                             return name;
                         });

// The export list is the one list of exports: the table above covers every one of them.
TEST(MisuseTable, CoversEveryExport) {
    std::vector<std::string> covered;
    for (const MisuseCase& c : kCases) {
        std::string name = c.label;
        // Cuts "createDocument(doctype)" to "createDocument". Without a parenthesis find returns
        // npos, and substr then keeps the whole label.
        name = name.substr(0, name.find('('));
        covered.push_back(name);
    }
    // The two makers take nothing that could be misused.
    covered.push_back("CreateDOMImplementation");
    covered.push_back("CreateDOMWriter");
    // An export added to the list without a row in kCases fails here, with its name in the trace.
    for (const std::string& name : reliability::exportNames()) {
        SCOPED_TRACE(name);
        // The match is exact and minds the case, so CreateDocument and createDocument each need a
        // row of their own.
        EXPECT_NE(std::find(covered.begin(), covered.end(), name), covered.end());
    }
}

// The shared implementation survives the destroying exports and stays the one of every document.
TEST(SharedImplementation, OutlivesDestroyCalls) {
    void* document = CreateDocument2("<a/>", 8);
    ASSERT_NE(document, nullptr);
    void* shared = getImplementation(document);
    // Both destroying exports are given the shared handle, the second of them also being the wrong
    // one for an implementation.
    DestroyDOMImplementation(shared);
    DestroyDOMWriter(shared);
    EXPECT_EQ(getImplementation(document), shared);
    // Making a doctype shows that the handle still works, beyond the document answering with the
    // same address.
    void* doctype = createDocumentType(shared, "d", "", "");
    ASSERT_NE(doctype, nullptr);
    EXPECT_EQ(release(doctype), 1);
    EXPECT_EQ(release(document), 1);
}

// A destroyed writer or implementation is refused, also when destroyed twice.
TEST(DestroyedHandles, AreRefusedAfterwards) {
    // Both objects are made before either is destroyed, so neither can be given the other's freed
    // address and make a dead handle look live.
    void* writer = CreateDOMWriter();
    void* implementation = CreateDOMImplementation();
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(implementation, nullptr);
    DestroyDOMWriter(writer);
    DestroyDOMImplementation(implementation);
    // The second round passes addresses whose objects are already gone, and has to do nothing.
    DestroyDOMWriter(writer);
    DestroyDOMImplementation(implementation);
    EXPECT_EQ(setFormat(writer, 2), 0);
    EXPECT_EQ(writeNode(writer, nullptr), nullptr);
    EXPECT_EQ(hasFeature(implementation, "XML", "1.0"), 0);
    // A null doctype is allowed in this call, so the null result comes from the destroyed
    // implementation.
    EXPECT_EQ(createDocument(implementation, "", "a", nullptr, 8), nullptr);
}

}  // namespace
