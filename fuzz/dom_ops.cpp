// Runs the input as a little program over the 115 exports. Each step picks an export and its
// arguments: handles from a table (null, and objects of every kind, so also of the wrong kind),
// short texts (null, words that mean something to the library, raw bytes), integers around the
// edges, file names inside a scratch directory. New objects join the table; at the end every
// reference the program holds is released and every writer and implementation destroyed.
//
// The table holds one reference of its own on every object-model handle it keeps, borrowed ones
// included: a borrowed node can otherwise be freed behind the program's back (its container
// released, its attribute replaced), and a freed handle lies outside the contract. For the same
// reason documents are released last, lists and maps before the node they walk, and a document
// is never released below the reference the table keeps.
//
// Oracles besides the sanitizers: a null handle or null text, and a handle of a kind the export
// does not take, give the failure value; results that must be objects are live objects of the
// right kind; text results are readable C strings.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "tesselxml.h"

namespace {

using Tessel::Fuzz::ByteReader;

// What the table knows a handle to be, which decides how dispose() gives it up and in which pass
// of finish(). The order matters: handle() uses the enumerator's value as an index into
// kKindNames, so a new kind needs a name at the same position there.
enum class Kind { Node, Document, List, Map, Writer, PrivateImpl, SharedImpl };

// What an export's handle argument must be for the call to be able to succeed.
enum class Want {
    Node,
    Element,
    Attr,
    CharacterData,
    Text,
    ProcessingInstruction,
    DocumentType,
    Notation,
    Entity,
    Document,
    List,
    Map,
    Writer,
    Implementation,
    Object,
};

// One handle appears in at most one entry: addNew(), addBorrowed() and export 99 look it up before
// adding. Counted objects have held of 1 or more while they are listed, and a shared
// implementation has 0.
struct Entry {
    void* handle;
    Kind kind;
    int held;      // references the table owns
    void* source;  // the node a list or map walks
};

// The names and URIs overlap with the markup in kDocuments, so lookups can hit as well as miss:
// "p:e", "r" and "urn:p" all occur in the first document. text() picks by a byte modulo the number
// of words, so adding or removing one changes what an existing input means.
const char* const kWords[] = {
    "",
    "a",
    "b",
    "r",
    "e",
    "p:a",
    "p:e",
    "q:b",
    "xmlns",
    "xmlns:p",
    "xml:lang",
    "xml",
    "*",
    "#text",
    "urn:p",
    "urn:q",
    "http://www.w3.org/XML/1998/namespace",
    "http://www.w3.org/2000/xmlns/",
    "Core",
    "XML",
    "Events",
    "MutationEvents",
    "1.0",
    "2.0",
    "CR-LF",
    "LF",
    "CR",
    "CRLF",
    "UTF-8",
    "UTF-16",
    "ISO-8859-1",
    "utf-16",
    "\xc3\xa9",
    "\xe2\x82\xac",
    "\xf0\x9f\x98\x80",
    "\x01",
    "\t\r\n",
    "]]>",
    "--",
    "?>",
    "<a/>",
    "&amp;",
    ":",
    "p:",
    ":a",
    "a:b:c",
    "\xff\xfe",
    "\x80",
};

// Index 0 is special: run() loads it before the first step. The others are reached only through
// xmlText(). Malformed and empty text may sit here because the result checks accept a null
// document for any text; they only forbid a document where the arguments rule one out.
const char* const kDocuments[] = {
    "<?xml version='1.0'?><!DOCTYPE r [<!NOTATION n PUBLIC 'pub'><!ATTLIST r d CDATA 'dflt'>]>"
    "<?pi data?><!--c--><r xmlns:p='urn:p' a='1' p:b='2'><p:e>text<![CDATA[cd]]></p:e><e/>"
    "tail&amp;</r><!--after-->",
    "<r/>",
    "<p:r xmlns:p='urn:p' xmlns='urn:d'><c p:x='1' y='2'>t</c><c/></p:r>",
    "<a><b><c><d>deep</d></c></b></a>",
    "<a>&#xe9;&#x20ac;&#x1f600;<![CDATA[]]]><![CDATA[]>]]></a>",
    "<bad",
    "",
};

// integer() picks by a byte below 0x80 modulo the 26 entries. 0, 1 and 2 are listed twice, which
// makes them about twice as likely as the others; they serve as flags, offsets and indexes alike.
const int32_t kIntegers[] = {0,    1,       2,       3,     4,           5,     6,     7,       -1,
                             -2,   0x100,   0x101,   0x102, 0x104,       65535, 65536, 0x10004, 100,
                             1000, INT_MAX, INT_MIN, 10,    INT_MAX - 1, 2,     1,     0};

// Bounds the cost of a run, since find() scans the whole table and checkLinks() walks the children
// of each node in it. At the limit addNew() gives a new result back at once, and addBorrowed() and
// export 99 leave theirs out.
constexpr size_t kTableLimit = 96;
// Bounds the steps for a long input; a short one ends earlier, when the reader runs dry.
constexpr int kStepLimit = 300;

// callbacks() passes the address of the whole sink as a void pointer, so base has to stay the
// first member for the library to find its callback table there.
struct StreamSink {
    CSAXCallbacks base;
};

// Walks the text to its terminator so that a freed or unterminated string is reported by the
// sanitizer here. The volatile length keeps the otherwise unused strlen from being optimised away.
// Null is a legal result and is skipped.
void touch(const char* text) {
    if (text == nullptr)
        return;
    volatile size_t length = std::strlen(text);
    (void)length;
}

// The digit in a sink's name is the number of strings it receives after the context pointer. Sinks
// do nothing but read those strings, so callbacks with the same signature can share one.
void sink0(void*) {}
void sink1(void*, const char* a) { touch(a); }
void sink2(void*, const char* a, const char* b) {
    touch(a);
    touch(b);
}
void sink3(void*, const char* a, const char* b, const char* c) {
    touch(a);
    touch(b);
    touch(c);
}
void sink4(void*, const char* a, const char* b, const char* c, const char* d) {
    touch(a);
    touch(b);
    touch(c);
    touch(d);
}

// Filled by position, so each sink must match the signature of the member of CSAXCallbackTable at
// that place. The table is constant and shared by all programs; each program has only its own
// StreamSink pointing to it.
const CSAXCallbackTable kSinkTable = {sink2, sink3, sink4, sink0, sink0, sink1, sink3, sink1,
                                      sink1, sink1, sink2, sink1, sink1, sink1, sink3, sink0,
                                      sink1, sink1, sink0, sink0, sink1, sink2, sink1};

class Program {
public:
    // Keeps a reference to the reader, which therefore has to outlive the program.
    explicit Program(ByteReader& in) : m_in(in) { m_sink.base.table = &kSinkTable; }

    // Three phases in a fixed order: the steps, the link check while the table still holds its
    // references, and the release. Even an empty input goes through the last two, with the first
    // document in the table.
    void run() {
        // Gives the first steps something to work on, since handle() can only return null while
        // the table is empty. It is passed as a Node and addNew() turns it into a Document after
        // asking for its type.
        addNew(CreateDocument2(kDocuments[0], 64), Kind::Node, nullptr);
        for (int step = 0; step < kStepLimit && !m_in.empty(); ++step) {
            // 256 is 2 * 115 + 26, so exports 0 to 25 are chosen by three byte values and the rest
            // by two: bytes 3, 118 and 233 all mean export 3. The modulus has to follow the
            // highest case in step().
            const int op = m_in.byte() % 115;
            Tessel::Fuzz::g_context = "step " + std::to_string(step) + ", export " +
                                      std::to_string(op) + " of the export table";
            // The loop counter hides the member function of the same name, hence the explicit
            // this.
            this->step(op);
        }
        Tessel::Fuzz::g_context = "tree links";
        checkLinks();
        Tessel::Fuzz::g_context = "final release";
        finish();
    }

private:
    // ---- tree links ----

    // Every link the program can walk agrees with its reverse: a child's parent, a sibling's
    // sibling, a list's items, an attribute's element. A broken link is a corruption the
    // sanitizers see only once something walks it after a free.
    void checkLinks() {
        // Bounds the sibling walk, so a chain that never reaches null cannot hang the run. When
        // the walk stops at the limit the count may be partial, and the comparison with
        // getChildNodes is left out.
        constexpr int kChildLimit = 4096;
        for (const Entry& e : m_table) {
            // A list is checked only while the node it walks is itself in the table and so known
            // to be alive. Valid indexes run from 0 to length - 1: for a length of 3, both item 3
            // and item -1 must be null.
            if (e.kind == Kind::List && e.source != nullptr && find(e.source) != nullptr &&
                getNodeType(e.source) != 0) {
                const int32_t length = getLength2(e.handle);
                TESSEL_FUZZ_CHECK(length >= 0);
                TESSEL_FUZZ_CHECK(item(e.handle, length) == nullptr);
                TESSEL_FUZZ_CHECK(item(e.handle, -1) == nullptr);
                continue;
            }
            if (e.kind != Kind::Node && e.kind != Kind::Document)
                continue;
            void* node = e.handle;
            void* previous = nullptr;
            int children = 0;
            // previous starts as null, so the first child must have no previous sibling. For
            // children A and B the walk expects null before A and A before B, and leaves previous
            // at B, which must then be the last child. Without children it stays null, and
            // getLastChild must agree.
            for (void* child = getFirstChild(node); child != nullptr && children < kChildLimit;
                 child = getNextSibling(child), ++children) {
                TESSEL_FUZZ_CHECK(getParentNode(child) == node);
                TESSEL_FUZZ_CHECK(getPreviousSibling(child) == previous);
                previous = child;
            }
            TESSEL_FUZZ_CHECK(getLastChild(node) == previous);
            TESSEL_FUZZ_CHECK(hasChildNodes(node) == (previous != nullptr ? 1 : 0));
            if (children < kChildLimit) {
                // This list, like the attribute map below, is a new reference that stays out of
                // the table: adding it would invalidate the loop over m_table. It therefore has to
                // be released here, before the next entry.
                void* list = getChildNodes(node);
                TESSEL_FUZZ_CHECK(list != nullptr);
                TESSEL_FUZZ_CHECK(getLength2(list) == children);
                if (children > 0)
                    TESSEL_FUZZ_CHECK(item(list, children - 1) == previous);
                TESSEL_FUZZ_CHECK(release(list) == 1);
            }
            // Type 1 is an element, the only kind of node export 31 expects an attribute map from.
            // Each of the map's items must be an attribute, type 2, that names this element as its
            // owner.
            if (getNodeType(node) == 1) {
                void* map = getAttributes(node);
                TESSEL_FUZZ_CHECK(map != nullptr);
                const int32_t count = getLength3(map);
                TESSEL_FUZZ_CHECK(hasAttributes(node) == (count > 0 ? 1 : 0));
                for (int32_t i = 0; i < count; ++i) {
                    void* attribute = item2(map, i);
                    TESSEL_FUZZ_CHECK(attribute != nullptr);
                    TESSEL_FUZZ_CHECK(getOwnerElement(attribute) == node);
                    TESSEL_FUZZ_CHECK(getNodeType(attribute) == 2);
                }
                TESSEL_FUZZ_CHECK(item2(map, count) == nullptr);
                TESSEL_FUZZ_CHECK(release(map) == 1);
            }
        }
    }

    // ---- the table ----

    Entry* find(void* handle) {
        for (Entry& e : m_table)
            if (e.handle == handle)
                return &e;
        return nullptr;
    }

    // True for the kinds with a reference count. The others are either destroyed once or not owned
    // at all, so held means nothing for them.
    static bool isObject(Kind k) {
        return k == Kind::Node || k == Kind::Document || k == Kind::List || k == Kind::Map;
    }

    // A result with a new reference for the caller.
    void addNew(void* handle, Kind kind, void* source) {
        if (handle == nullptr)
            return;
        // Callers may pass Node for any node result. Recording documents under their own kind is
        // what keeps them until the last pass of finish() and stops export 4 from giving up the
        // table's last reference to one.
        if (kind == Kind::Node && getNodeType(handle) == 9)
            kind = Kind::Document;
        // The library may hand out an object that is already listed. It came with another
        // reference, so the count grows instead of a second entry being made, and dispose() later
        // releases it that many times. A counted object and a writer or implementation must never
        // share an address.
        if (Entry* e = find(handle)) {
            TESSEL_FUZZ_CHECK(isObject(e->kind) == isObject(kind));
            if (isObject(kind))
                ++e->held;
            return;
        }
        if (m_table.size() >= kTableLimit) {
            // The caller was given a reference, or something to destroy, and nobody else will give
            // it back. A temporary entry with a count of 1 does so right away; without it a full
            // table would show up as a leak.
            dispose(Entry{handle, kind, 1, source});
            return;
        }
        m_table.push_back(Entry{handle, kind, 1, source});
    }

    // A borrowed node: the table takes a reference of its own.
    void addBorrowed(void* handle) {
        // A listed handle needs no further reference, because the one the table holds already
        // keeps it alive. Leaving before addRef also means a full table takes nothing that it
        // would have to return.
        if (handle == nullptr || find(handle) != nullptr || m_table.size() >= kTableLimit)
            return;
        TESSEL_FUZZ_CHECK(getNodeType(handle) != 0);
        // The reference must be taken before addNew(), which records the handle as owning one.
        TESSEL_FUZZ_CHECK(addRef(handle) == 1);
        addNew(handle, Kind::Node, nullptr);
    }

    // Gives up what one entry owns and leaves m_table alone, so it can run inside a loop over the
    // table and on an entry that was never listed. The caller must remove the entry afterwards,
    // since its handle may be dead.
    void dispose(const Entry& e) {
        switch (e.kind) {
        case Kind::Node:
        case Kind::Document:
        case Kind::List:
        case Kind::Map:
            for (int i = 0; i < e.held; ++i)
                TESSEL_FUZZ_CHECK(release(e.handle) == 1);
            break;
        case Kind::Writer:
        case Kind::PrivateImpl:
            DestroyDOMImplementation(e.handle);
            break;
        // The table never took a reference or ownership here, so there is nothing to give back.
        case Kind::SharedImpl:
            break;
        }
    }

    // Drops the entry and, first, the lists and maps that walk it.
    void drop(void* handle) {
        for (size_t i = 0; i < m_table.size();) {
            if (m_table[i].source == handle) {
                // A copy, because erase moves the next entry into this slot and a reference would
                // then name the wrong object. For the same reason i is not advanced: with
                // dependents at 3 and 4, the second one is at 3 after the first is erased.
                const Entry dependent = m_table[i];
                m_table.erase(m_table.begin() + static_cast<std::ptrdiff_t>(i));
                dispose(dependent);
            } else {
                ++i;
            }
        }
        m_table.erase(std::remove_if(m_table.begin(), m_table.end(),
                                     [&](const Entry& e) { return e.handle == handle; }),
                      m_table.end());
    }

    // Each entry is disposed in exactly one pass: lists and maps in the first, nodes together with
    // writers and implementations in the second, documents in the third. A new Kind has to match
    // one of them, or what it owns leaks.
    void finish() {
        // Lists and maps before their nodes, nodes before documents, documents last.
        for (const Kind pass : {Kind::List, Kind::Node, Kind::Document}) {
            for (const Entry& e : m_table) {
                const bool listOrMap = e.kind == Kind::List || e.kind == Kind::Map;
                if ((pass == Kind::List && listOrMap) || e.kind == pass ||
                    (pass == Kind::Node && !isObject(e.kind)))
                    dispose(e);
            }
        }
        m_table.clear();
    }

    // ---- choices ----

    void* handle() {
        // One byte decides both questions. With ten entries, 37 is not a multiple of 16 and
        // selects entry 7, while 32 gives null. The choice is added to the failure context, so the
        // message names the kinds of the arguments and not only the export.
        const uint8_t b = m_in.byte();
        if (m_table.empty() || b % 16 == 0) {
            Tessel::Fuzz::g_context += "; null";
            return nullptr;
        }
        const Entry& e = m_table[b % m_table.size()];
        static const char* const kKindNames[] = {"node",   "document",     "list",       "map",
                                                 "writer", "private impl", "shared impl"};
        Tessel::Fuzz::g_context += std::string("; ") + kKindNames[static_cast<int>(e.kind)];
        if (e.kind == Kind::Node)
            Tessel::Fuzz::g_context += " of type " + std::to_string(getNodeType(e.handle));
        return e.handle;
    }

    // Of eight outcomes one is null, four are words and three are raw bytes. A first byte of 13
    // leaves 5 and so means raw text; if 30 follows, at most 30 % 24 = 6 bytes are taken, fewer if
    // a zero byte or the end of the input comes first.
    const char* text() {
        const uint8_t b = m_in.byte();
        switch (b % 8) {
        case 0:
            return nullptr;
        case 1:
        case 2:
        case 3:
        case 4:
            return kWords[m_in.byte() % (sizeof kWords / sizeof kWords[0])];
        default:
            m_texts.push_back(m_in.text(m_in.byte() % 24));
            return m_texts.back().c_str();
        }
    }

    // A quarter of the byte values give raw text of up to 511 bytes, one in sixteen gives null and
    // the rest choose from kDocuments. So 4 reads raw text, 17 is null and 2 picks a document. The
    // length takes two bytes, low one first: 0x10 0x01 is 272.
    const char* xmlText() {
        const uint8_t b = m_in.byte();
        if (b % 4 == 0) {
            m_texts.push_back(m_in.text(m_in.word() % 512));
            return m_texts.back().c_str();
        }
        if (b % 16 == 1)
            return nullptr;
        return kDocuments[m_in.byte() % (sizeof kDocuments / sizeof kDocuments[0])];
    }

    // Half the byte values use the table, the other half read a further byte as a signed number
    // from -128 to 127. 27 selects entry 27 % 26 = 1, which is 1; 0x90 followed by 0xFE gives -2.
    int32_t integer() {
        const uint8_t b = m_in.byte();
        if (b < 0x80)
            return kIntegers[b % (sizeof kIntegers / sizeof kIntegers[0])];
        return static_cast<int8_t>(m_in.byte());
    }

    // The name pool is allocated at its full size when a document is made, 8 bytes a slot, so
    // the sizes stay small here; a size near INT_MAX asks for 16 GiB by design.
    int32_t poolSize() {
        // The last three sizes are not positive, and exports 6 and 7 must then return null.
        static const int32_t kSizes[] = {1, 2, 3, 16, 64, 1024, 65536, 0, -1, INT_MIN};
        return kSizes[m_in.byte() % (sizeof kSizes / sizeof kSizes[0])];
    }

    const char* fileName() {
        // Built on the first call and kept for the life of the process, so the returned pointers
        // stay valid. The files stay too: what export 18 writes to a.xml in one run can be loaded
        // by export 6 or 19 in a later one. The last three names are a directory, a path whose
        // parent should not exist, and an empty name.
        static const std::string names[] = {
            Tessel::Fuzz::scratchFile("a.xml"),
            Tessel::Fuzz::scratchFile("b.xml"),
            Tessel::Fuzz::scratchDirectory(),
            "/nonexistent-directory/x.xml",
            "",
        };
        const uint8_t b = m_in.byte();
        if (b % 16 == 15)
            return nullptr;
        // The 5 is the number of names above and has to change with it.
        return names[b % 5].c_str();
    }

    // Null for one byte value in sixteen, which exports 19 and 20 must answer with failure.
    void* callbacks() { return m_in.byte() % 16 == 0 ? nullptr : &m_sink; }

    // ---- kinds ----

    bool fits(void* h, Want want) {
        if (h == nullptr)
            return false;
        const Entry* e = find(h);
        TESSEL_FUZZ_CHECK(e != nullptr);
        switch (want) {
        case Want::Writer:
            return e->kind == Kind::Writer;
        case Want::Implementation:
            return e->kind == Kind::PrivateImpl || e->kind == Kind::SharedImpl;
        case Want::Object:
            return isObject(e->kind);
        case Want::List:
            return e->kind == Kind::List;
        case Want::Map:
            return e->kind == Kind::Map;
        default:
            break;
        }
        if (e->kind != Kind::Node && e->kind != Kind::Document)
            return false;
        // The numbers are the DOM's node types. Character data covers text (3), CDATA sections (4)
        // and comments (8), while splitText takes only the first two.
        const uint32_t type = getNodeType(h);
        switch (want) {
        case Want::Node:
            return true;
        case Want::Element:
            return type == 1;
        case Want::Attr:
            return type == 2;
        case Want::CharacterData:
            return type == 3 || type == 4 || type == 8;
        case Want::Text:
            return type == 3 || type == 4;
        case Want::ProcessingInstruction:
            return type == 7;
        case Want::DocumentType:
            return type == 10;
        case Want::Notation:
            return type == 12;
        case Want::Entity:
            // No entity nodes exist; the entity accessors answer for any node.
            return true;
        case Want::Document:
            return type == 9;
        default:
            return false;
        }
    }

    // Whether the call had what it needs; when not, its result must be the failure value.
    bool usable(void* h, Want want, std::initializer_list<const char*> texts = {}) {
        if (!fits(h, want))
            return false;
        for (const char* t : texts)
            if (t == nullptr)
                return false;
        return true;
    }

    // ---- results ----

    void textResult(const char* result, bool mayWork) {
        if (!mayWork)
            TESSEL_FUZZ_CHECK(result == nullptr);
        touch(result);
    }
    // Besides the failure rule, a flag has to be exactly 0 or 1, whatever the arguments were.
    void flagResult(unsigned char result, bool mayWork) {
        TESSEL_FUZZ_CHECK(result == 0 || result == 1);
        if (!mayWork)
            TESSEL_FUZZ_CHECK(result == 0);
    }
    void intResult(int32_t result, bool mayWork) {
        if (!mayWork)
            TESSEL_FUZZ_CHECK(result == 0);
    }
    // The result is probed before it is stored: a node must report a type, and a list or map a
    // length that is not negative. source is given for lists and maps, so that drop() can release
    // them ahead of the node they walk.
    void newResult(void* result, bool mayWork, Kind kind, void* source = nullptr) {
        if (!mayWork)
            TESSEL_FUZZ_CHECK(result == nullptr);
        if (result != nullptr && (kind == Kind::Node || kind == Kind::Document))
            TESSEL_FUZZ_CHECK(getNodeType(result) != 0);
        if (result != nullptr && kind == Kind::List)
            TESSEL_FUZZ_CHECK(getLength2(result) >= 0);
        if (result != nullptr && kind == Kind::Map)
            TESSEL_FUZZ_CHECK(getLength3(result) >= 0);
        addNew(result, kind, source);
    }
    // For results that come without a reference for the caller. addBorrowed() takes one, so a node
    // that has just been removed or replaced stays alive while the table lists it.
    void borrowedResult(void* result, bool mayWork) {
        if (!mayWork)
            TESSEL_FUZZ_CHECK(result == nullptr);
        addBorrowed(result);
    }

    // ---- one step ----

    void step(int op);

    ByteReader& m_in;
    std::vector<Entry> m_table;
    // A deque, because push_back leaves its existing elements where they are. A step may hold
    // several pointers from text() at once, and a vector that grew could move the strings and
    // leave the earlier pointers dangling.
    std::deque<std::string> m_texts;
    StreamSink m_sink;
};

// Where a call needs several values from the input, they are read into locals first. C++ does not
// fix the order in which arguments are evaluated, so reading them inside the call could make the
// same input mean different things under different compilers.
void Program::step(int op) {
    switch (op) {
    // ---- objects and reference counts ----
    case 0:
        newResult(CreateDOMImplementation(), true, Kind::PrivateImpl);
        break;
    case 1:
    case 12: {  // DestroyDOMImplementation, DestroyDOMWriter: one function
        void* h = handle();
        const Entry* e = h ? find(h) : nullptr;
        // Worked out before the call, while the handle can still be looked up. Any other kind must
        // survive the call: its entry stays, and later steps go on using the object.
        const bool destroys = e && (e->kind == Kind::Writer || e->kind == Kind::PrivateImpl);
        if (op == 1)
            DestroyDOMImplementation(h);
        else
            DestroyDOMWriter(h);
        if (destroys)
            drop(h);
        break;
    }
    case 2:
    case 3: {  // addRef, duplicate
        void* h = handle();
        const bool mayWork = fits(h, Want::Object);
        const unsigned char r = op == 2 ? addRef(h) : duplicate(h);
        flagResult(r, mayWork);
        if (mayWork) {
            TESSEL_FUZZ_CHECK(r == 1);
            // The new reference is recorded, otherwise finish() would release one too few. The
            // entry is looked up afresh.
            ++find(h)->held;
        }
        break;
    }
    case 4: {  // release, only of references the table owns
        void* h = handle();
        if (fits(h, Want::Object)) {
            Entry* e = find(h);
            // Keeps the table's last reference to a document: one with a count of 3 can be
            // released twice here, and then the step does nothing. Other objects may go down to
            // zero.
            const int floor = e->kind == Kind::Document ? 1 : 0;
            if (e->held <= floor)
                break;
            if (e->held == 1)
                drop(h), e = nullptr;
            TESSEL_FUZZ_CHECK(release(h) == 1);
            if (e != nullptr)
                --e->held;
        } else {
            flagResult(release(h), false);
        }
        break;
    }
    case 5: {
        void* h = handle();
        const bool mayWork = fits(h, Want::Object);
        const int32_t count = countReferences(h);
        intResult(count, mayWork);
        if (mayWork)
            TESSEL_FUZZ_CHECK(count >= find(h)->held);
        break;
    }

    // ---- loading, implementation and writing ----
    case 6: {
        const char* file = fileName();
        const int32_t pool = poolSize();
        newResult(CreateDocument(file, pool), file != nullptr && pool > 0, Kind::Node);
        break;
    }
    case 7: {
        const char* xml = xmlText();
        const int32_t pool = poolSize();
        newResult(CreateDocument2(xml, pool), xml != nullptr && pool > 0, Kind::Node);
        break;
    }
    case 8: {
        void* impl = handle();
        const char* feature = text();
        const char* version = text();
        flagResult(hasFeature(impl, feature, version),
                   usable(impl, Want::Implementation, {feature, version}));
        break;
    }
    case 9: {
        void* impl = handle();
        const char* name = text();
        const char* publicId = text();
        const char* systemId = text();
        newResult(createDocumentType(impl, name, publicId, systemId),
                  usable(impl, Want::Implementation, {name, publicId, systemId}), Kind::Node);
        break;
    }
    case 10: {
        void* impl = handle();
        const char* uri = text();
        const char* name = text();
        // Null is a valid choice here and does not make the call fail, so half the byte values
        // give it directly, on top of the nulls from handle().
        void* doctype = m_in.byte() % 2 ? handle() : nullptr;
        const int32_t pool = poolSize();
        const bool mayWork = usable(impl, Want::Implementation, {uri, name}) &&
                             (doctype == nullptr || fits(doctype, Want::DocumentType));
        void* document = createDocument(impl, uri, name, doctype, pool);
        newResult(document, mayWork, Kind::Document);
        // The document took over the doctype's reference; the table takes a fresh one.
        if (document != nullptr && doctype != nullptr)
            TESSEL_FUZZ_CHECK(addRef(doctype) == 1);
        break;
    }
    case 11:
        newResult(CreateDOMWriter(), true, Kind::Writer);
        break;
    case 13: {
        void* w = handle();
        flagResult(setFormat(w, integer()), fits(w, Want::Writer));
        break;
    }
    case 14: {
        void* w = handle();
        const char* name = text();
        flagResult(setNewLine(w, name), usable(w, Want::Writer, {name}));
        break;
    }
    case 15: {
        void* w = handle();
        const char* name = text();
        flagResult(setEncoding(w, name), usable(w, Want::Writer, {name}));
        break;
    }
    case 16: {
        void* w = handle();
        const char* name = text();
        flagResult(setEncoding2(w, name, integer()), usable(w, Want::Writer, {name}));
        break;
    }
    case 17: {
        void* w = handle();
        void* node = handle();
        textResult(writeNode(w, node), fits(w, Want::Writer) && fits(node, Want::Node));
        break;
    }
    case 18: {
        void* w = handle();
        const char* file = fileName();
        void* node = handle();
        flagResult(writeNode2(w, file, node),
                   usable(w, Want::Writer, {file}) && fits(node, Want::Node));
        break;
    }
    case 19: {
        const char* file = fileName();
        void* cb = callbacks();
        flagResult(XMLFileToSAX(file, cb), file != nullptr && cb != nullptr);
        break;
    }
    case 20: {
        const char* xml = xmlText();
        void* cb = callbacks();
        flagResult(XMLStringToSAX(xml, cb), xml != nullptr && cb != nullptr);
        break;
    }

    // ---- Node ----
    case 21: {
        void* n = handle();
        textResult(getNodeName(n), fits(n, Want::Node));
        break;
    }
    case 22: {
        void* n = handle();
        textResult(getNodeValue(n), fits(n, Want::Node));
        break;
    }
    case 23: {
        void* n = handle();
        const char* value = text();
        flagResult(setNodeValue(n, value), usable(n, Want::Node, {value}));
        break;
    }
    case 24: {
        void* n = handle();
        const uint32_t type = getNodeType(n);
        TESSEL_FUZZ_CHECK(type <= 12);
        // Stricter than the usual check, as it works both ways: a node must have a type, and
        // anything else, null included, must report 0.
        TESSEL_FUZZ_CHECK((type != 0) == fits(n, Want::Node));
        break;
    }
    case 25:
    case 27:
    case 28:
    case 29:
    case 30:
    case 32: {
        void* n = handle();
        // Indexed by op - 25. The two empty slots are exports 26 and 31, which return new lists
        // and maps and have their own cases. A borrowed owner document gets into the table this
        // way too, and is then kept to the end.
        void* (*const navigate[])(void*) = {
            getParentNode,      nullptr,        getFirstChild, getLastChild,
            getPreviousSibling, getNextSibling, nullptr,       getOwnerDocument};
        borrowedResult(navigate[op - 25](n), fits(n, Want::Node));
        break;
    }
    case 26: {
        void* n = handle();
        newResult(getChildNodes(n), fits(n, Want::Node), Kind::List, n);
        break;
    }
    case 31: {
        void* n = handle();
        newResult(getAttributes(n), fits(n, Want::Element), Kind::Map, n);
        break;
    }
    case 33: {
        void* n = handle();
        void* child = handle();
        // A null reference child is allowed and must not count as a bad argument, unlike a null
        // parent or child.
        void* ref = m_in.byte() % 2 ? handle() : nullptr;
        borrowedResult(insertBefore(n, child, ref), fits(n, Want::Node) &&
                                                        fits(child, Want::Node) &&
                                                        (ref == nullptr || fits(ref, Want::Node)));
        break;
    }
    case 34: {
        void* n = handle();
        void* child = handle();
        void* old = handle();
        borrowedResult(replaceChild(n, child, old),
                       fits(n, Want::Node) && fits(child, Want::Node) && fits(old, Want::Node));
        break;
    }
    case 35: {
        void* n = handle();
        void* old = handle();
        borrowedResult(removeChild(n, old), fits(n, Want::Node) && fits(old, Want::Node));
        break;
    }
    case 36: {
        void* n = handle();
        void* child = handle();
        borrowedResult(appendChild(n, child), fits(n, Want::Node) && fits(child, Want::Node));
        break;
    }
    case 37: {
        void* n = handle();
        flagResult(hasChildNodes(n), fits(n, Want::Node));
        break;
    }
    case 38: {
        void* n = handle();
        newResult(cloneNode(n, integer()), fits(n, Want::Node), Kind::Node);
        break;
    }
    case 39: {
        void* n = handle();
        flagResult(normalize(n), fits(n, Want::Node));
        break;
    }
    case 40: {
        void* n = handle();
        const char* feature = text();
        const char* version = text();
        flagResult(isSupported(n, feature, version), usable(n, Want::Node, {feature, version}));
        break;
    }
    case 41: {
        void* n = handle();
        textResult(getNamespaceURI(n), fits(n, Want::Node));
        break;
    }
    case 42: {
        void* n = handle();
        textResult(getPrefix(n), fits(n, Want::Node));
        break;
    }
    case 43: {
        void* n = handle();
        textResult(getLocalName(n), fits(n, Want::Node));
        break;
    }
    case 44: {
        void* n = handle();
        flagResult(hasAttributes(n), fits(n, Want::Node));
        break;
    }

    // ---- NodeList and NamedNodeMap ----
    case 45: {
        void* list = handle();
        borrowedResult(item(list, integer()), fits(list, Want::List));
        break;
    }
    case 46: {
        void* list = handle();
        const int32_t length = getLength2(list);
        intResult(length, fits(list, Want::List));
        // Holds for wrong handles as well, where the length has to be 0.
        TESSEL_FUZZ_CHECK(length >= 0);
        break;
    }
    case 47: {
        void* map = handle();
        const char* name = text();
        borrowedResult(getNamedItem(map, name), usable(map, Want::Map, {name}));
        break;
    }
    case 48:
    case 53: {
        void* map = handle();
        void* node = handle();
        void* replaced = op == 48 ? setNamedItem(map, node) : setNamedItemNS(map, node);
        borrowedResult(replaced, fits(map, Want::Map) && fits(node, Want::Node));
        break;
    }
    case 49: {
        void* map = handle();
        const char* name = text();
        borrowedResult(removeNamedItem(map, name), usable(map, Want::Map, {name}));
        break;
    }
    case 50: {
        void* map = handle();
        borrowedResult(item2(map, integer()), fits(map, Want::Map));
        break;
    }
    case 51: {
        void* map = handle();
        const int32_t length = getLength3(map);
        intResult(length, fits(map, Want::Map));
        TESSEL_FUZZ_CHECK(length >= 0);
        break;
    }
    case 52:
    case 54: {
        void* map = handle();
        const char* uri = text();
        const char* local = text();
        void* found =
            op == 52 ? getNamedItemNS(map, uri, local) : removeNamedItemNS(map, uri, local);
        borrowedResult(found, usable(map, Want::Map, {uri, local}));
        break;
    }

    // ---- Element and Attr ----
    case 55: {
        void* e = handle();
        textResult(getTagName(e), fits(e, Want::Element));
        break;
    }
    case 56: {
        void* e = handle();
        const char* name = text();
        textResult(getAttribute(e, name), usable(e, Want::Element, {name}));
        break;
    }
    case 57: {
        void* e = handle();
        const char* name = text();
        const char* value = text();
        flagResult(setAttribute(e, name, value), usable(e, Want::Element, {name, value}));
        break;
    }
    case 58: {
        void* e = handle();
        const char* name = text();
        flagResult(removeAttribute(e, name), usable(e, Want::Element, {name}));
        break;
    }
    case 59: {
        void* e = handle();
        const char* name = text();
        borrowedResult(getAttributeNode(e, name), usable(e, Want::Element, {name}));
        break;
    }
    case 60:
    case 61:
    case 67: {
        void* e = handle();
        void* a = handle();
        void* result = op == 60   ? setAttributeNode(e, a)
                       : op == 61 ? removeAttributeNode(e, a)
                                  : setAttributeNodeNS(e, a);
        borrowedResult(result, fits(e, Want::Element) && fits(a, Want::Attr));
        break;
    }
    case 62: {
        void* e = handle();
        const char* name = text();
        // The element is passed on as the source, so its last release through export 4 first
        // releases this list.
        newResult(getElementsByTagName(e, name), usable(e, Want::Element, {name}), Kind::List, e);
        break;
    }
    case 63: {
        void* e = handle();
        const char* uri = text();
        const char* local = text();
        textResult(getAttributeNS(e, uri, local), usable(e, Want::Element, {uri, local}));
        break;
    }
    case 64: {
        void* e = handle();
        const char* uri = text();
        const char* name = text();
        const char* value = text();
        flagResult(setAttributeNS(e, uri, name, value),
                   usable(e, Want::Element, {uri, name, value}));
        break;
    }
    case 65: {
        void* e = handle();
        const char* uri = text();
        const char* local = text();
        flagResult(removeAttributeNS(e, uri, local), usable(e, Want::Element, {uri, local}));
        break;
    }
    case 66: {
        void* e = handle();
        const char* uri = text();
        const char* local = text();
        borrowedResult(getAttributeNodeNS(e, uri, local), usable(e, Want::Element, {uri, local}));
        break;
    }
    case 68: {
        void* e = handle();
        const char* name = text();
        flagResult(hasAttribute(e, name), usable(e, Want::Element, {name}));
        break;
    }
    case 69: {
        void* e = handle();
        const char* uri = text();
        const char* local = text();
        flagResult(hasAttributeNS(e, uri, local), usable(e, Want::Element, {uri, local}));
        break;
    }
    case 70: {
        void* a = handle();
        textResult(getName(a), fits(a, Want::Attr));
        break;
    }
    case 71: {
        void* a = handle();
        flagResult(getSpecified(a), fits(a, Want::Attr));
        break;
    }
    case 72: {
        void* a = handle();
        textResult(getValue(a), fits(a, Want::Attr));
        break;
    }
    case 73: {
        void* a = handle();
        const char* value = text();
        flagResult(setValue(a, value), usable(a, Want::Attr, {value}));
        break;
    }
    case 74: {
        void* a = handle();
        borrowedResult(getOwnerElement(a), fits(a, Want::Attr));
        break;
    }

    // ---- CharacterData, Text, ProcessingInstruction, DocumentType, Notation, Entity ----
    case 75: {
        void* c = handle();
        textResult(getData(c), fits(c, Want::CharacterData));
        break;
    }
    case 76:
    case 79: {
        void* c = handle();
        const char* data = text();
        const unsigned char r = op == 76 ? setData(c, data) : appendData(c, data);
        flagResult(r, usable(c, Want::CharacterData, {data}));
        break;
    }
    case 77: {
        void* c = handle();
        const int32_t length = getLength(c);
        intResult(length, fits(c, Want::CharacterData));
        TESSEL_FUZZ_CHECK(length >= 0);
        break;
    }
    case 78: {
        void* c = handle();
        // Both numbers can be negative or close to INT_MAX, so their sum may not fit in 32 bits.
        // Only the handle decides whether the call may work; a range that is refused shows up as
        // null, which is accepted.
        const int32_t offset = integer();
        const int32_t count = integer();
        textResult(substringData(c, offset, count), fits(c, Want::CharacterData));
        break;
    }
    case 80: {
        void* c = handle();
        const int32_t offset = integer();
        const char* data = text();
        flagResult(insertData(c, offset, data), usable(c, Want::CharacterData, {data}));
        break;
    }
    case 81: {
        void* c = handle();
        const int32_t offset = integer();
        const int32_t count = integer();
        flagResult(deleteData(c, offset, count), fits(c, Want::CharacterData));
        break;
    }
    case 82: {
        void* c = handle();
        const int32_t offset = integer();
        const int32_t count = integer();
        const char* data = text();
        flagResult(replaceData(c, offset, count, data), usable(c, Want::CharacterData, {data}));
        break;
    }
    case 83: {
        void* t = handle();
        newResult(splitText(t, integer()), fits(t, Want::Text), Kind::Node);
        break;
    }
    case 84:
    case 85: {
        void* pi = handle();
        textResult(op == 84 ? getTarget(pi) : getData2(pi), fits(pi, Want::ProcessingInstruction));
        break;
    }
    case 86: {
        void* pi = handle();
        const char* data = text();
        flagResult(setData2(pi, data), usable(pi, Want::ProcessingInstruction, {data}));
        break;
    }
    case 87:
    case 90:
    case 91:
    case 92: {
        void* dt = handle();
        // Indexed by op - 87; the empty slots are exports 88 and 89, which return maps and are
        // handled below.
        const char* (*const get[])(void*) = {getName2,     nullptr,      nullptr,
                                             getPublicId2, getSystemId2, getInternalSubset};
        textResult(get[op - 87](dt), fits(dt, Want::DocumentType));
        break;
    }
    case 88:
    case 89: {
        void* dt = handle();
        newResult(op == 88 ? getEntities(dt) : getNotations(dt), fits(dt, Want::DocumentType),
                  Kind::Map, dt);
        break;
    }
    case 93:
    case 94: {
        void* n = handle();
        textResult(op == 93 ? getPublicId(n) : getSystemId(n), fits(n, Want::Notation));
        break;
    }
    case 95:
    case 96:
    case 97: {
        void* n = handle();
        const char* (*const get[])(void*) = {getPublicId3, getSystemId3, getNotationName};
        // Accepts any node, documents included, so only null and the other kinds are required to
        // give null.
        textResult(get[op - 95](n), fits(n, Want::Entity));
        break;
    }

    // ---- Document ----
    case 98:
    case 100: {
        void* d = handle();
        borrowedResult(op == 98 ? getDoctype(d) : getDocumentElement(d), fits(d, Want::Document));
        break;
    }
    case 99: {
        void* d = handle();
        void* impl = getImplementation(d);
        const bool mayWork = fits(d, Want::Document);
        if (!mayWork)
            TESSEL_FUZZ_CHECK(impl == nullptr);
        // Listed without a reference, and only once even if several calls return the same handle.
        // An entry that already exists is left as it is, so its kind goes on deciding whether it
        // gets destroyed.
        if (impl != nullptr && find(impl) == nullptr && m_table.size() < kTableLimit)
            m_table.push_back(Entry{impl, Kind::SharedImpl, 0, nullptr});
        break;
    }
    case 101:
    case 103:
    case 104:
    case 105:
    case 107:
    case 108: {
        void* d = handle();
        const char* t = text();
        // Indexed by op - 101. Exports 102 and 106 take a different number of texts, so their
        // slots are empty and they have their own cases.
        void* (*const make[])(void*, const char*) = {
            createElement,      nullptr, createTextNode,  createComment,
            createCDATASection, nullptr, createAttribute, createEntityReference};
        newResult(make[op - 101](d, t), usable(d, Want::Document, {t}), Kind::Node);
        break;
    }
    case 102: {
        void* d = handle();
        newResult(createDocumentFragment(d), fits(d, Want::Document), Kind::Node);
        break;
    }
    case 106: {
        void* d = handle();
        const char* target = text();
        const char* data = text();
        newResult(createProcessingInstruction(d, target, data),
                  usable(d, Want::Document, {target, data}), Kind::Node);
        break;
    }
    case 109: {
        void* d = handle();
        const char* name = text();
        newResult(getElementsByTagName2(d, name), usable(d, Want::Document, {name}), Kind::List, d);
        break;
    }
    case 110: {
        void* d = handle();
        void* n = handle();
        newResult(importNode(d, n, integer()), fits(d, Want::Document) && fits(n, Want::Node),
                  Kind::Node);
        break;
    }
    case 111:
    case 112: {
        void* d = handle();
        const char* uri = text();
        const char* name = text();
        void* made = op == 111 ? createElementNS(d, uri, name) : createAttributeNS(d, uri, name);
        newResult(made, usable(d, Want::Document, {uri, name}), Kind::Node);
        break;
    }
    case 113: {
        void* d = handle();
        const char* uri = text();
        const char* local = text();
        newResult(getElementsByTagNameNS(d, uri, local), usable(d, Want::Document, {uri, local}),
                  Kind::List, d);
        break;
    }
    case 114: {
        void* d = handle();
        const char* id = text();
        // Null is required here for any arguments, even a live document and an id that looks
        // right.
        TESSEL_FUZZ_CHECK(getElementById(d, id) == nullptr);
        break;
    }
    default:
        break;
    }
}

}  // namespace

// Each input gets a fresh program with an empty table, so no handle lives on into the next run;
// only the scratch directory and the process-wide statics do. A failed check aborts the process,
// so reaching the return means that the run passed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    Program program(in);
    program.run();
    return 0;
}
