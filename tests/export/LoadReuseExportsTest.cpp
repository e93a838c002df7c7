// Loads from text keep their builder and parsers per thread: a load after any other, failed or
// not, gives what a load on a thread that never loaded gives; a host callback may load while a
// stream runs; documents outlive the thread that loaded them.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ExportTestSupport.h"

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

}  // namespace
