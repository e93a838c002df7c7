// Separate documents used from separate threads at the same time: eight threads load, edit,
// write and stream documents of their own for a few seconds (TESSEL_THREAD_SECONDS, default 3).
// Each checks its own results as it goes, the three result strings included, which must belong
// to the calling thread. Run under ThreadSanitizer by scripts/reliability/tsan.sh.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ReliabilitySupport.h"
#include "tesselxml.h"

namespace {

using reliability::str;

constexpr int kThreads = 8;

double secondsToRun() {
    const char* text = std::getenv("TESSEL_THREAD_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 3.0;
}

struct Counts {
    CSAXCallbacks base{nullptr};
    int starts = 0;
    int ends = 0;
    int errors = 0;
    std::string lastName;
};

Counts& counts(void* o) { return *static_cast<Counts*>(o); }
void none0(void*) {}
void none1(void*, const char*) {}
void none2(void*, const char*, const char*) {}
void none3(void*, const char*, const char*, const char*) {}
void none4(void*, const char*, const char*, const char*, const char*) {}
void onStart(void* o, const char* name) {
    ++counts(o).starts;
    counts(o).lastName = name;
}
void onEnd(void* o, const char*) { ++counts(o).ends; }
void onError(void* o, const char*) { ++counts(o).errors; }

const CSAXCallbackTable kCounting = {none2, none3, none4, none0, none0,   onStart, none3, onEnd,
                                     none1, none1, none2, none1, onError, none1,   none3, none0,
                                     none1, none1, none0, none0, none1,   none2,   none1};

// One thread's work, repeated until the time is up. Returns the rounds done; every check that
// fails is recorded by GoogleTest, which is safe to call from several threads.
int work(int id, std::chrono::steady_clock::time_point until, std::atomic<void*>& shared) {
    const std::string tag = "t" + std::to_string(id);
    const std::string xml = "<p:" + tag + " xmlns:p='urn:" + tag + "' a='" + tag + "'>text of " +
                            tag + "<![CDATA[" + tag + "]]><e/></p:" + tag + ">";
    const std::string file = reliability::scratchFile(tag + ".xml");
    std::string expected;
    int rounds = 0;
    while (std::chrono::steady_clock::now() < until) {
        void* document = CreateDocument2(xml.c_str(), 32);
        if (document == nullptr) {
            ADD_FAILURE() << tag << ": load failed";
            return rounds;
        }
        void* implementation = getImplementation(document);
        void* expectedShared = nullptr;
        if (!shared.compare_exchange_strong(expectedShared, implementation)) {
            EXPECT_EQ(expectedShared, implementation) << "one shared implementation";
        }
        EXPECT_EQ(hasFeature(implementation, "XML", "1.0"), 1);

        // Edit.
        void* root = getDocumentElement(document);
        void* element = createElement(document, tag.c_str());
        EXPECT_EQ(setAttribute(element, "n", tag.c_str()), 1);
        EXPECT_NE(appendChild(root, element), nullptr);
        EXPECT_EQ(release(element), 1);
        void* text = getFirstChild(root);

        // The result strings belong to this thread: interleave them and read them back.
        const char* prefix = getPrefix(root);
        const char* part = substringData(text, 8, static_cast<int32_t>(tag.size()));
        EXPECT_EQ(str(prefix), "p");
        EXPECT_EQ(str(part), tag);

        // Write to a string and to a file; reload the file and write it again.
        void* writer = CreateDOMWriter();
        EXPECT_EQ(setFormat(writer, 6), 1);
        EXPECT_EQ(setNewLine(writer, "LF"), 1);
        const std::string written = str(writeNode(writer, document));
        if (expected.empty())
            expected = written;
        EXPECT_EQ(written, expected);
        EXPECT_EQ(writeNode2(writer, file.c_str(), document), 1);
        EXPECT_EQ(setFormat(writer, 2), 1);
        void* reloaded = CreateDocument(file.c_str(), 32);
        EXPECT_NE(reloaded, nullptr);
        if (reloaded != nullptr) {
            EXPECT_NE(str(writeNode(writer, reloaded)).find("n=\"" + tag + "\""),
                      std::string::npos);
            EXPECT_EQ(release(reloaded), 1);
        }
        // This thread's last getPrefix text is still there after the other threads' calls.
        EXPECT_EQ(str(prefix), "p");
        DestroyDOMWriter(writer);

        // A private implementation made and destroyed beside the others'.
        void* own = CreateDOMImplementation();
        void* doctype = createDocumentType(own, tag.c_str(), "", "");
        void* made = createDocument(own, "", tag.c_str(), doctype, 8);
        EXPECT_NE(made, nullptr);
        if (made != nullptr) {
            EXPECT_EQ(release(made), 1);
        }
        DestroyDOMImplementation(own);

        // Stream.
        Counts c;
        c.base.table = &kCounting;
        EXPECT_EQ(XMLStringToSAX(xml.c_str(), &c), 1);
        EXPECT_EQ(c.starts, 2);
        EXPECT_EQ(c.ends, 2);
        EXPECT_EQ(c.errors, 0);
        EXPECT_EQ(c.lastName, "e");

        EXPECT_EQ(release(document), 1);
        ++rounds;
        if (::testing::Test::HasFailure())
            break;
    }
    return rounds;
}

TEST(Threads, EightThreadsWithDocumentsOfTheirOwn) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(secondsToRun()));
    std::atomic<void*> shared{nullptr};
    std::vector<int> rounds(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { rounds[i] = work(i, until, shared); });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_GT(rounds[i], 0) << "thread " << i;
}

// Big documents take their memory in large blocks that outlive a released document and the
// thread that loaded it, so that other threads use them again: a document loaded into reused
// blocks reads as one loaded into fresh ones, wherever it was loaded and released.
TEST(Threads, BigDocumentsLoadedAndReleasedAcrossThreads) {
    std::string xml = "<r>";
    for (int i = 0; i < 60000; ++i)
        xml += "<e n='" + std::to_string(i) + "'>text " + std::to_string(i % 97) + "</e>";
    xml += "</r>";
    auto load = [&xml] {
        void* document = CreateDocument2(xml.c_str(), 32);
        EXPECT_NE(document, nullptr);
        return document;
    };
    auto written = [](void* document) {
        void* writer = CreateDOMWriter();
        const std::string text = str(writeNode(writer, document));
        DestroyDOMWriter(writer);
        return text;
    };
    void* first = load();
    ASSERT_NE(first, nullptr);
    const std::string expected = written(first);
    ASSERT_NE(expected.find("<e n=\"59999\">text 53</e>"), std::string::npos);

    constexpr int kLoaders = 4;
    for (int round = 0; round < 3; ++round) {
        // Kept past the end of the threads that loaded them, released here or by other threads.
        std::vector<void*> kept(kLoaders, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < kLoaders; ++i)
            threads.emplace_back([&, i] {
                void* own = load();
                if (own == nullptr)
                    return;
                EXPECT_EQ(written(own), expected) << "round " << round << ", thread " << i;
                EXPECT_EQ(release(own), 1);
                kept[i] = load();
            });
        for (std::thread& t : threads)
            t.join();
        threads.clear();
        for (int i = 0; i < kLoaders; ++i) {
            ASSERT_NE(kept[i], nullptr);
            if (i % 2 == 0) {
                EXPECT_EQ(written(kept[i]), expected);
                EXPECT_EQ(release(kept[i]), 1);
            } else {
                threads.emplace_back([&, i] { EXPECT_EQ(release(kept[i]), 1); });
            }
        }
        for (std::thread& t : threads)
            t.join();
    }
    EXPECT_EQ(written(first), expected);
    EXPECT_EQ(release(first), 1);
    void* again = load();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(written(again), expected);
    EXPECT_EQ(release(again), 1);
}

// Within one thread a result string is still overwritten by the next call of its export.
TEST(Threads, ResultStringsKeepTheirOneThreadBehaviour) {
    void* document = CreateDocument2("<p:a xmlns:p='u' xmlns:q='v'><q:b/></p:a>", 16);
    ASSERT_NE(document, nullptr);
    void* root = getDocumentElement(document);
    const char* first = getPrefix(root);
    const std::string firstText = str(first);
    const char* second = getPrefix(getFirstChild(root));
    EXPECT_EQ(firstText, "p");
    EXPECT_EQ(str(second), "q");
    EXPECT_EQ(str(first), "q");
    EXPECT_EQ(release(document), 1);
}

}  // namespace

// Documents made on two threads and released, interleaved, on two others at once: what a
// document and its nodes share with other documents of the thread that made them must not
// depend on which thread lets them go.
TEST(Threads, DocumentsReleasedOnOtherThreads) {
    constexpr int kDocuments = 300;
    std::vector<void*> made[2];
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kDocuments; ++i) {
                void* document = CreateDocument2("<a x='1'><b>text</b><!--c--></a>", 8);
                EXPECT_NE(document, nullptr);
                if (document == nullptr)
                    return;
                if (i % 3 == 0) {
                    void* element = createElement(document, "c");
                    EXPECT_NE(appendChild(getDocumentElement(document), element), nullptr);
                    EXPECT_EQ(release(element), 1);
                }
                made[t].push_back(document);
            }
        });
    for (std::thread& t : threads)
        t.join();
    threads.clear();
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&made, t] {
            for (int from = 0; from < 2; ++from)
                for (std::size_t i = static_cast<std::size_t>((t + from) % 2);
                     i < made[from].size(); i += 2) {
                    void* root = getDocumentElement(made[from][i]);
                    EXPECT_EQ(str(getNodeName(root)), "a");
                    EXPECT_EQ(release(made[from][i]), 1);
                }
        });
    for (std::thread& t : threads)
        t.join();
}
