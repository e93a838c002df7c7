// Allocation failure: the N-th allocation of a call fails, for N from 0 until the call gets
// through without a failure. Each failing call must return its failure value, free everything
// it made (the count of live allocations comes back once the host has released its objects;
// LeakSanitizer watches expat's own memory in the sanitizer build) and leave the objects the
// host holds usable.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "FailingAllocator.h"
#include "ReliabilitySupport.h"
#include "tesselxml.h"

namespace {

using reliability::str;

// Far more allocations than any call below makes; a sweep that reaches it is a runaway.
constexpr long kAllocationLimit = 20000;

const char* const kXml =
    "<?xml version='1.0'?><!DOCTYPE r [<!NOTATION n PUBLIC 'pub'><!ATTLIST r d CDATA 'dv'>"
    "<!ENTITY e 'ent<b/>ity'>]><?pi data?><!--c-->"
    "<r xmlns:p='urn:p' a='1' p:b='2'>te&amp;xt<![CDATA[cd]]><p:e p:x='3'>&e;</p:e><e/>"
    "\xc3\xa9\xe2\x82\xac</r>";

// The host objects of one attempt, made before the failure is armed.
struct World {
    World() {
        document = CreateDocument2(kXml, 64);
        root = getDocumentElement(document);
        text = getFirstChild(root);
        writer = CreateDOMWriter();
        element = createElement(document, "n");
        attribute = createAttribute(document, "z");
        other = CreateDocument2("<o><q/></o>", 64);
        prefixed = getNextSibling(getNextSibling(text));
    }
    ~World() {
        release(attribute);
        release(element);
        release(other);
        release(document);
        DestroyDOMWriter(writer);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    std::string written() { return str(writeNode(writer, document)); }

    void* document;
    void* root;
    void* text;
    void* writer;
    void* element;
    void* attribute;
    void* other;
    void* prefixed;  // the p:e element
};

// What an armed call left: whether it gave the failure value, and the new object it made.
struct Outcome {
    bool failed;
    void* made = nullptr;
    bool madeIsWriterOrImplementation = false;
};

Outcome handleResult(void* made) { return Outcome{made == nullptr, made}; }
Outcome flagResult(unsigned char r) { return Outcome{r == 0}; }
Outcome textResult(const char* r) { return Outcome{r == nullptr}; }

struct Step {
    const char* label;
    // Whether a failure leaves the tree exactly as it was (a factory or a read); the others may
    // leave it half changed, as an operation that raises does, and need only stay usable.
    bool keepsTree;
    std::function<Outcome(World&)> call;
    std::function<void(World&)> prepare = [](World&) {
    };  // runs before the failure is armed
};

// GoogleTest names a failing case by its parameter.
void PrintTo(const Step& step, std::ostream* os) { *os << step.label; }

// Runs one call with the N-th allocation failing, for every N until it succeeds.
void sweep(const Step& step) {
    SCOPED_TRACE(step.label);
    // A first run outside the sweep makes whatever the process keeps for good (the shared
    // implementation, result strings) before the counting starts.
    std::string reference;
    {
        World w;
        step.prepare(w);
        reference = w.written();
        const Outcome o = step.call(w);
        if (o.madeIsWriterOrImplementation)
            DestroyDOMImplementation(o.made);
        else if (o.made != nullptr)
            release(o.made);
        w.written();
    }
    long n = 0;
    for (; n < kAllocationLimit; ++n) {
        const long baseline = reliability::liveAllocations();
        bool injected = false;
        {
            World w;
            step.prepare(w);
            const std::string before = w.written();
            // A text result kept from the last successful call of writeNode.
            const char* kept = writeNode(w.writer, w.other);
            const std::string keptText = str(kept);

            reliability::failAllocation(n);
            const Outcome o = step.call(w);
            injected = reliability::stopFailing();

            if (injected) {
                EXPECT_TRUE(o.failed) << "allocation " << n << " failed, the call did not";
                EXPECT_EQ(o.made, nullptr) << "allocation " << n;
                EXPECT_EQ(str(kept), keptText) << "a failing call replaced the result string";
                // Usable: the document still writes, and is unchanged where it must be.
                const std::string after = w.written();
                EXPECT_NE(after, "<null>") << "allocation " << n;
                if (step.keepsTree) {
                    EXPECT_EQ(after, before) << "allocation " << n;
                }
            } else {
                EXPECT_FALSE(o.failed) << "the call fails without an allocation failure";
            }
            if (o.madeIsWriterOrImplementation)
                DestroyDOMImplementation(o.made);
            else if (o.made != nullptr)
                release(o.made);
            // Leave the result string as the first run left it.
            w.written();
        }
        // A failed expectation keeps its message alive, so count only while all went well.
        if (::testing::Test::HasFailure())
            break;
        const long leaked = reliability::liveAllocations() - baseline;
        EXPECT_EQ(leaked, 0) << "allocations still live after allocation " << n << " failed";
        if (!injected || ::testing::Test::HasFailure())
            break;
    }
    EXPECT_LT(n, kAllocationLimit);
}

// ---- loading ----

TEST(AllocationFailure, LoadingFromText) {
    sweep({"CreateDocument2", true, [](World&) {
               return handleResult(CreateDocument2(kXml, 64));
           }});
}

TEST(AllocationFailure, LoadingFromFile) {
    static const std::string path = reliability::scratchFile("load.xml");
    reliability::writeFile(path, kXml);
    sweep({"CreateDocument", true, [](World&) {
               return handleResult(CreateDocument(path.c_str(), 64));
           }});
}

// ---- writing ----

struct WriterSettings {
    const char* label;
    const char* encoding;
    int32_t isoFlag;
    int32_t format;
    const char* newLine;
};

const WriterSettings kSettings[] = {
    {"Defaults", "", 0, 1, ""},
    {"Utf16Indented", "UTF-16", 0, 4, "LF"},
    {"Latin1NoDeclaration", "ISO-8859-1", 0, 2, "CR"},
    {"Latin1TreeToUtf8", "UTF-8", 1, 1, "CR-LF"},
};

void PrintTo(const WriterSettings& s, std::ostream* os) { *os << s.label; }

void configure(void* writer, const WriterSettings& s) {
    setEncoding2(writer, s.encoding, s.isoFlag);
    setFormat(writer, s.format);
    setNewLine(writer, s.newLine);
}

class WritingUnderAllocationFailure : public ::testing::TestWithParam<WriterSettings> {};

TEST_P(WritingUnderAllocationFailure, ToString) {
    static WriterSettings settings;
    settings = GetParam();
    const auto prepare = [](World& w) {
        configure(w.writer, settings);
    };
    sweep({"writeNode", true, [](World& w) { return textResult(writeNode(w.writer, w.document)); },
           prepare});
    sweep({"writeNode of an element", true,
           [](World& w) { return textResult(writeNode(w.writer, w.root)); }, prepare});
}

TEST_P(WritingUnderAllocationFailure, ToFile) {
    static WriterSettings settings;
    settings = GetParam();
    static const std::string path = reliability::scratchFile("written.xml");
    sweep({"writeNode2", true,
           [](World& w) { return flagResult(writeNode2(w.writer, path.c_str(), w.document)); },
           [](World& w) {
               configure(w.writer, settings);
           }});
}

INSTANTIATE_TEST_SUITE_P(Settings, WritingUnderAllocationFailure, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- streaming ----

// Folds every event into a hash without allocating: the host's own code must not fail.
struct Digest {
    CSAXCallbacks base;
    uint64_t hash = 1469598103934665603ull;
    long events = 0;
};

void mix(void* o, int entry, const char* a = "", const char* b = "", const char* c = "",
         const char* d = "") {
    Digest& g = *static_cast<Digest*>(o);
    ++g.events;
    g.hash = (g.hash ^ static_cast<uint64_t>(entry)) * 1099511628211ull;
    for (const char* s : {a, b, c, d})
        for (; *s; ++s)
            g.hash = (g.hash ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
}

#define ENTRY0(k)                                                                                  \
    [](void* o) {                                                                                  \
        mix(o, k);                                                                                 \
    }
#define ENTRY1(k)                                                                                  \
    [](void* o, const char* a) {                                                                   \
        mix(o, k, a);                                                                              \
    }
#define ENTRY2(k)                                                                                  \
    [](void* o, const char* a, const char* b) {                                                    \
        mix(o, k, a, b);                                                                           \
    }
#define ENTRY3(k)                                                                                  \
    [](void* o, const char* a, const char* b, const char* c) {                                     \
        mix(o, k, a, b, c);                                                                        \
    }
#define ENTRY4(k)                                                                                  \
    [](void* o, const char* a, const char* b, const char* c, const char* d) {                      \
        mix(o, k, a, b, c, d);                                                                     \
    }

const CSAXCallbackTable kDigestTable = {
    ENTRY2(0),  ENTRY3(1),  ENTRY4(2),  ENTRY0(3),  ENTRY0(4),  ENTRY1(5),  ENTRY3(6),  ENTRY1(7),
    ENTRY1(8),  ENTRY1(9),  ENTRY2(10), ENTRY1(11), ENTRY1(12), ENTRY1(13), ENTRY3(14), ENTRY0(15),
    ENTRY1(16), ENTRY1(17), ENTRY0(18), ENTRY0(19), ENTRY1(20), ENTRY2(21), ENTRY1(22),
};

Digest g_digest;

uint64_t digestOf(bool fromFile, const std::string& path) {
    Digest fresh{{&kDigestTable}};
    const unsigned char ok =
        fromFile ? XMLFileToSAX(path.c_str(), &fresh) : XMLStringToSAX(kXml, &fresh);
    EXPECT_EQ(ok, 1);
    EXPECT_GT(fresh.events, 10);
    return fresh.hash;
}

TEST(AllocationFailure, StreamingText) {
    const uint64_t reference = digestOf(false, "");
    sweep({"XMLStringToSAX", true, [](World&) {
               g_digest = Digest{{&kDigestTable}};
               return flagResult(XMLStringToSAX(kXml, &g_digest));
           }});
    // After all those failures the same text still streams to the same events.
    EXPECT_EQ(digestOf(false, ""), reference);
}

TEST(AllocationFailure, StreamingFile) {
    static const std::string path = reliability::scratchFile("stream.xml");
    reliability::writeFile(path, kXml);
    const uint64_t reference = digestOf(true, path);
    sweep({"XMLFileToSAX", true, [](World&) {
               g_digest = Digest{{&kDigestTable}};
               return flagResult(XMLFileToSAX(path.c_str(), &g_digest));
           }});
    EXPECT_EQ(digestOf(true, path), reference);
}

// ---- factories and the other calls that make objects ----

Outcome madeWriterOrImplementation(void* made) { return Outcome{made == nullptr, made, true}; }

const Step kFactories[] = {
    {"CreateDOMWriter", true,
     [](World&) {
         return madeWriterOrImplementation(CreateDOMWriter());
     }},
    {"CreateDOMImplementation", true,
     [](World&) {
         return madeWriterOrImplementation(CreateDOMImplementation());
     }},
    {"createDocumentType", true,
     [](World& w) {
         return handleResult(createDocumentType(getImplementation(w.document), "d", "p", "s"));
     }},
    {"createDocument", true,
     [](World& w) {
         return handleResult(
             createDocument(getImplementation(w.document), "urn:x", "x:r", nullptr, 16));
     }},
    {"createDocument with doctype", true,
     [](World& w) {
         void* impl = getImplementation(w.document);
         void* doctype = createDocumentType(impl, "r", "", "");
         if (doctype == nullptr)
             return Outcome{true};
         void* document = createDocument(impl, "", "r", doctype, 16);
         // A failing call leaves the doctype with the caller.
         if (document == nullptr && doctype != nullptr)
             release(doctype);
         return handleResult(document);
     }},
    {"createElement", true,
     [](World& w) {
         return handleResult(createElement(w.document, "k"));
     }},
    {"createElementNS", true,
     [](World& w) {
         return handleResult(createElementNS(w.document, "urn:k", "k:k"));
     }},
    {"createAttribute", true,
     [](World& w) {
         return handleResult(createAttribute(w.document, "k"));
     }},
    {"createAttributeNS", true,
     [](World& w) {
         return handleResult(createAttributeNS(w.document, "urn:k", "k:k"));
     }},
    {"createTextNode", true,
     [](World& w) {
         return handleResult(createTextNode(w.document, "a text long enough"));
     }},
    {"createComment", true,
     [](World& w) {
         return handleResult(createComment(w.document, "a comment long enough"));
     }},
    {"createCDATASection", true,
     [](World& w) {
         return handleResult(createCDATASection(w.document, "cdata long enough"));
     }},
    {"createProcessingInstruction", true,
     [](World& w) {
         return handleResult(createProcessingInstruction(w.document, "target", "data long enough"));
     }},
    {"createEntityReference", true,
     [](World& w) {
         return handleResult(createEntityReference(w.document, "ent"));
     }},
    {"createDocumentFragment", true,
     [](World& w) {
         return handleResult(createDocumentFragment(w.document));
     }},
    {"getChildNodes", true,
     [](World& w) {
         return handleResult(getChildNodes(w.root));
     }},
    {"getAttributes", true,
     [](World& w) {
         return handleResult(getAttributes(w.root));
     }},
    {"getNotations", true,
     [](World& w) {
         return handleResult(getNotations(getDoctype(w.document)));
     }},
    {"getEntities", true,
     [](World& w) {
         return handleResult(getEntities(getDoctype(w.document)));
     }},
    {"getElementsByTagName", true,
     [](World& w) {
         return handleResult(getElementsByTagName(w.root, "e"));
     }},
    {"getElementsByTagName2", true,
     [](World& w) {
         return handleResult(getElementsByTagName2(w.document, "*"));
     }},
    {"getElementsByTagNameNS", true,
     [](World& w) {
         return handleResult(getElementsByTagNameNS(w.document, "*", "*"));
     }},
    {"cloneNode of the root", true,
     [](World& w) {
         return handleResult(cloneNode(w.root, 1));
     }},
    {"importNode", true,
     [](World& w) {
         return handleResult(importNode(w.other, w.root, 1));
     }},
    {"splitText", false,
     [](World& w) {
         return handleResult(splitText(w.text, 2));
     }},
};

class FactoryUnderAllocationFailure : public ::testing::TestWithParam<Step> {};

TEST_P(FactoryUnderAllocationFailure, FailsCleanly) { sweep(GetParam()); }

std::string testName(const char* label) {
    std::string name;
    bool upper = true;
    for (const char* p = label; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Factories, FactoryUnderAllocationFailure, ::testing::ValuesIn(kFactories),
                         [](const auto& info) { return testName(info.param.label); });

// ---- releasing ----

// Destroying a tree parks the nodes whose count reached zero until the outer destruction is
// done. A thread that has never destroyed a tree has no room for them yet, and release cannot
// fail: it must get through without the allocator.
TEST(AllocationFailure, ReleasingAWideTreeInAFreshThread) {
    std::string xml = "<r>";
    for (int i = 0; i < 2000; ++i)
        xml += "<c/>";
    xml += "</r>";
    for (long n = 0; n < kAllocationLimit; ++n) {
        bool injected = false;
        unsigned char released = 0;
        std::thread([&] {
            void* document = CreateDocument2(xml.c_str(), 16);
            if (document == nullptr)
                return;
            getImplementation(document);  // made once per process, not part of the release
            reliability::failAllocation(n);
            released = release(document);
            injected = reliability::stopFailing();
        }).join();
        EXPECT_EQ(released, 1) << "allocation " << n;
        if (!injected || ::testing::Test::HasFailure())
            break;
    }
}

// ---- calls that change the tree or compute a text ----

const Step kChanges[] = {
    {"setAttribute new", false,
     [](World& w) {
         return flagResult(setAttribute(w.root, "fresh", "value long enough"));
     }},
    {"setAttribute existing", false,
     [](World& w) {
         return flagResult(setAttribute(w.root, "a", "value long enough"));
     }},
    {"setAttributeNS", false,
     [](World& w) {
         return flagResult(setAttributeNS(w.root, "urn:q", "q:f", "v"));
     }},
    {"removeAttribute", false,
     [](World& w) {
         return flagResult(removeAttribute(w.root, "a"));
     }},
    // Null is also the success result when nothing was replaced; the attribute tells.
    {"setAttributeNode", false,
     [](World& w) {
         void* replaced = setAttributeNode(w.root, w.attribute);
         return Outcome{replaced == nullptr && getAttributeNode(w.root, "z") != w.attribute};
     }},
    {"appendChild", false,
     [](World& w) {
         return Outcome{appendChild(w.root, w.element) == nullptr};
     }},
    {"insertBefore", false,
     [](World& w) {
         return Outcome{insertBefore(w.root, w.element, w.text) == nullptr};
     }},
    {"replaceChild", false,
     [](World& w) {
         return Outcome{replaceChild(w.root, w.element, w.text) == nullptr};
     }},
    {"removeChild", false,
     [](World& w) {
         return Outcome{removeChild(w.root, w.text) == nullptr};
     }},
    {"setNodeValue", false,
     [](World& w) {
         return flagResult(setNodeValue(w.text, "a new value long enough"));
     }},
    {"appendData", false,
     [](World& w) {
         return flagResult(appendData(w.text, "more data long enough"));
     }},
    {"insertData", false,
     [](World& w) {
         return flagResult(insertData(w.text, 1, "inserted data long enough"));
     }},
    {"replaceData", false,
     [](World& w) {
         return flagResult(replaceData(w.text, 1, 2, "replacing data long enough"));
     }},
    {"deleteData", false,
     [](World& w) {
         return flagResult(deleteData(w.text, 0, 2));
     }},
    {"normalize", false,
     [](World& w) {
         return flagResult(normalize(w.document));
     }},
    {"substringData", true,
     [](World& w) {
         return textResult(substringData(w.text, 0, 4));
     }},
    {"getPrefix", true,
     [](World& w) {
         return textResult(getPrefix(w.prefixed));
     }},
    {"setNewLine", true,
     [](World& w) {
         return flagResult(setNewLine(w.writer, "CR-LF"));
     }},
    {"setEncoding2", true,
     [](World& w) {
         return flagResult(setEncoding2(w.writer, "ISO-8859-1", 0));
     }},
};

class ChangeUnderAllocationFailure : public ::testing::TestWithParam<Step> {};

TEST_P(ChangeUnderAllocationFailure, FailsCleanly) { sweep(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Changes, ChangeUnderAllocationFailure, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return testName(info.param.label); });

}  // namespace
