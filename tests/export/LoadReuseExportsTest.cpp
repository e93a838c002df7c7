// Loads from text keep their builder and parsers per thread: a load after any other, failed or
// not, gives what a load on a thread that never loaded gives; a host callback may load while a
// stream runs; documents outlive the thread that loaded them; threads end while the library keeps
// objects for them.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

#if defined(_WIN32)
#include <malloc.h>
#include <windows.h>
#endif

using exporttest::LoadedDocument;
using exporttest::str;
using exporttest::streamString;
using exporttest::Writer;
using Events = std::vector<std::string>;

namespace {

// The document written back, or "<null>" when the load failed.
std::string loaded(const std::string& xml) {
    void* document = CreateDocument2(xml.c_str(), 256);
    if (document == nullptr)
        return "<null>";
    const std::string written = Writer().write(document);
    release(document);
    return written;
}

std::string loadedFresh(const std::string& xml) {
    std::string written;
    std::thread([&] { written = loaded(xml); }).join();
    return written;
}

struct AfterCase {
    const char* label;
    std::string before;  // loaded first on the same thread
    std::string xml;
};

const AfterCase kAfterCases[] = {
    {"EntityOfAFailedLoad", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;<b", "<a>&e;</a>"},
    {"EntityOfALoad", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", "<a>&e;</a>"},
    {"PrefixOfAFailedLoad", "<p:a xmlns:p='u'><p:b>", "<p:a/>"},
    {"AttributeDefaultOfALoad", "<!DOCTYPE a [<!ATTLIST a d CDATA 'dv'>]><a/>", "<a/>"},
    {"DeclarationsOfALoad", "<a xmlns:p='u'><p:b p:k='1'/><p:b/></a>",
     "<a><b xmlns:p='u' p:k='2'/><p:c xmlns:p='v'/></a>"},
    {"SameNamesOtherNamespaces", "<x:a xmlns:x='u' x:k='1'><x:b/></x:a>",
     "<x:a xmlns:x='v' x:k='2'><x:b/></x:a>"},
    {"DeclaredEncodingOfALoad", "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xe9</a>",
     "<a>\xc3\xa9</a>"},
    {"EmptyText", "", "<a>t</a>"},
    {"LoadTooBigToKeepItsBuilder", "<r>" + std::string(70000, 'x') + "<a k='1'/><b/></r>",
     "<r><a k='2'/>t</r>"},
};

void PrintTo(const AfterCase& c, std::ostream* os) { *os << c.label; }

class LoadAfterLoad : public ::testing::TestWithParam<AfterCase> {};

TEST_P(LoadAfterLoad, GivesWhatAFreshThreadGives) {
    const AfterCase& c = GetParam();
    EXPECT_EQ(loaded(c.before), loadedFresh(c.before));
    EXPECT_EQ(loaded(c.xml), loadedFresh(c.xml));
}

INSTANTIATE_TEST_SUITE_P(Documents, LoadAfterLoad, ::testing::ValuesIn(kAfterCases),
                         [](const auto& c) { return std::string(c.param.label); });

// A stream whose first start tag loads a document, and whose every event is logged.
struct LoadingHost {
    const CSAXCallbackTable* table;
    std::string document;
    Events outer;
};

void TESSEL_CALL loadingStart(void* self, const char* name) {
    auto* host = static_cast<LoadingHost*>(self);
    host->outer.push_back(std::string("startElement(") + name + ")");
    if (host->document.empty())
        host->document = loaded("<i xmlns:q='w'><q:j k='1'>t</q:j></i>");
}

void TESSEL_CALL loadingEnd(void* self, const char* name) {
    static_cast<LoadingHost*>(self)->outer.push_back(std::string("endElement(") + name + ")");
}

void TESSEL_CALL loadingText(void* self, const char* text) {
    static_cast<LoadingHost*>(self)->outer.push_back(std::string("characters(") + text + ")");
}

TEST(LoadWhileStreaming, CallbackMayLoadADocument) {
    // A load before, so that the thread has a builder and parsers to hand out.
    EXPECT_EQ(loaded("<warm/>"), loadedFresh("<warm/>"));
    CSAXCallbackTable table = {};
    table.startElement = loadingStart;
    table.endElement = loadingEnd;
    table.characters = loadingText;
    LoadingHost host{&table, {}, {}};
    EXPECT_EQ(XMLStringToSAX("<a>x<b/>y</a>", &host), 1);
    EXPECT_EQ(host.outer, (Events{"startElement(a)", "characters(x)", "startElement(b)",
                                  "endElement(b)", "characters(y)", "endElement(a)"}));
    EXPECT_EQ(host.document, loadedFresh("<i xmlns:q='w'><q:j k='1'>t</q:j></i>"));
}

TEST(LoadOnThreads, DocumentsOutliveTheThreadThatLoadedThem) {
    const char* const xml = "<r xmlns:p='u'><p:a k='1'>t</p:a><b/></r>";
    std::vector<void*> documents(4, nullptr);
    for (void*& document : documents)
        std::thread([&] {
            // Two loads: the second one on the thread's kept builder.
            release(CreateDocument2(xml, 256));
            document = CreateDocument2(xml, 256);
        }).join();
    for (void* document : documents) {
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(Writer().write(document), loadedFresh(xml));
        release(document);
    }
}

// What a thread reports of its work, and what it leaves: a document it loaded, holding an
// element it made there.
struct ThreadWork {
    std::string log;
    void* document = nullptr;
    void* made = nullptr;
};

// Work that has the library keep all it keeps for a thread: the blocks of a big tree released,
// the builder and parser of loads from text, a stream's parser, the texts that exports hand
// out, a page for the nodes made outside the loaded tree.
ThreadWork workOnThisThread() {
    ThreadWork work;
    std::string big = "<r>";
    for (int i = 0; i < 20000; ++i)
        big += "<e k='v'>text</e>";
    big += "</r>";
    void* bigDocument = CreateDocument2(big.c_str(), 256);
    work.log += bigDocument != nullptr ? "big|" : "no big|";
    release(bigDocument);
    for (int load = 0; load < 2; ++load) {
        if (work.document != nullptr)
            release(work.document);
        work.document = CreateDocument2("<p:r xmlns:p='u'><p:a k='1'>text</p:a></p:r>", 256);
    }
    if (work.document == nullptr)
        return work;
    void* root = getDocumentElement(work.document);
    void* a = getFirstChild(root);
    work.log += str(getPrefix(a)) + "|" + str(substringData(getFirstChild(a), 1, 2)) + "|";
    work.made = createElement(work.document, "made");
    appendChild(root, work.made);
    const exporttest::Streamed streamed = streamString("<s><t>u</t></s>");
    work.log += streamed.result ? "streamed:" : "not streamed:";
    for (const std::string& event : streamed.events)
        work.log += event + ",";
    work.log += "|" + Writer().write(work.document);
    return work;
}

TEST(LoadOnThreads, ThreadsEndWhileTheLibraryKeepsObjectsForThem) {
    const ThreadWork here = workOnThisThread();
    ASSERT_NE(here.document, nullptr);
    const std::string written = Writer().write(here.document);
    std::vector<ThreadWork> works(12);
    // One after another, each taking up what the one before left; then several at once.
    for (std::size_t i = 0; i < 4; ++i)
        std::thread([&works, i] { works[i] = workOnThisThread(); }).join();
    std::vector<std::thread> threads;
    for (std::size_t i = 4; i < works.size(); ++i)
        threads.emplace_back([&works, i] { works[i] = workOnThisThread(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const ThreadWork& work : works) {
        EXPECT_EQ(work.log, here.log);
        ASSERT_NE(work.document, nullptr);
        EXPECT_EQ(Writer().write(work.document), written);  // its nodes outlive the thread
        release(work.made);
        release(work.document);
    }
    release(here.made);
    release(here.document);
#if defined(_WIN32)
    EXPECT_EQ(_heapchk(), _HEAPOK);
#endif
}

#if defined(_WIN32)
// A load on a fiber of its own, which then goes back to the thread's first fiber.
struct FiberLoad {
    void* back;
    std::string written;
};

void WINAPI loadOnFiber(void* parameter) {
    auto* load = static_cast<FiberLoad*>(parameter);
    load->written = loaded("<p:r xmlns:p='u'><p:a k='1'>text</p:a></p:r>");
    SwitchToFiber(load->back);
}

// What the library keeps for a thread is made on the fiber that first needs it, and ends with
// that fiber: the thread, on its other fiber, goes on loading without it.
TEST(LoadOnThreads, FiberThatMadeTheKeptObjectsEndsBeforeItsThread) {
    const char* const xml = "<p:r xmlns:p='u'><p:a k='1'>text</p:a></p:r>";
    std::string onFiber;
    std::string afterIt;
    std::thread([&] {
        FiberLoad load{ConvertThreadToFiber(nullptr), {}};
        ASSERT_NE(load.back, nullptr);
        void* fiber = CreateFiber(0, &loadOnFiber, &load);
        ASSERT_NE(fiber, nullptr);
        SwitchToFiber(fiber);
        DeleteFiber(fiber);
        onFiber = load.written;
        afterIt = loaded(xml) + loaded(xml);
        ConvertFiberToThread();
    }).join();
    EXPECT_EQ(onFiber, loadedFresh(xml));
    EXPECT_EQ(afterIt, loadedFresh(xml) + loadedFresh(xml));
    EXPECT_EQ(_heapchk(), _HEAPOK);
}

// What a thread's detach from the program gets from the library, after the library's objects
// for the thread are destroyed (the system runs the fiber-local callbacks first).
struct LateCalls {
    void* document = nullptr;  // to read, given by the thread
    std::string log;           // what the calls gave
};

DWORD lateCallsSlot() {
    static const DWORD slot = TlsAlloc();
    return slot;
}

void NTAPI callAsTheThreadEnds(PVOID, DWORD reason, PVOID) {
    auto* late = static_cast<LateCalls*>(TlsGetValue(lateCallsSlot()));
    if (reason != DLL_THREAD_DETACH || late == nullptr)
        return;
    void* element = getFirstChild(getDocumentElement(late->document));
    late->log = str(getPrefix(element)) + "|" + str(substringData(getFirstChild(element), 1, 2)) +
                "|" + Writer().write(late->document) + "|" +
                loaded("<p:r xmlns:p='u'><p:a k='1'>text</p:a></p:r>");
}

extern "C" __attribute__((used, section(".CRT$XLY"))) const PIMAGE_TLS_CALLBACK
    tessel_callAsTheThreadEnds = &callAsTheThreadEnds;

TEST(LoadOnThreads, CallsAsTheThreadEndsGiveTheirResults) {
    const char* const xml = "<p:r xmlns:p='u'><p:a k='1'>text</p:a></p:r>";
    LoadedDocument document(xml);
    ASSERT_NE(document.document, nullptr);
    LateCalls late;
    std::thread([&] {
        release(CreateDocument2(xml, 256));  // the thread has all the library keeps for it
        late.document = document.document;
        TlsSetValue(lateCallsSlot(), &late);
    }).join();
    const std::string written = Writer().write(document.document);
    EXPECT_EQ(late.log, "p|ex|" + written + "|" + loadedFresh(xml));
    EXPECT_EQ(_heapchk(), _HEAPOK);
}
#endif

}  // namespace
