// bench/Bench.cpp
// Loading, writing, streaming, walks and list walks of tesselxml beside raw expat, libxml2 and
// pugixml (where it is installed), on generated inputs and on real files from a folder given on
// the command line, all in one run. Prints medians and ratios, then the targets met or missed.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <expat.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#ifdef TESSEL_BENCH_PUGIXML
#include <pugixml.hpp>
#endif

#include "Breakdown.h"
#include "Inputs.h"
#include "tesselxml.h"

using namespace Tessel::Bench;

namespace {

// Generated documents hold a handful of distinct names; the pool is allocated whole.
constexpr int kNamePool = 1024;
// This is the piece size expatParse feeds to XML_Parse. The heading in printResults spells out
// "4096-byte chunks" as plain text, so a new value here has to be written there as well.
constexpr std::size_t kChunk = 4096;
// A walk that is still running after this long is stopped and reported as such.
constexpr double kWalkBudgetMs = 20000;

// parseOptions fills this once and the rest of the program only reads it. A non-empty
// profileMeasure or memorySide makes main run that single job and return; with both set, the
// profile wins because main tests it first.
struct Options {
    double scale = 1.0;
    int repetitions = 5;
    std::string filesFolder;     // with --files: the real documents found there are measured too
    std::string profileMeasure;  // with --profile: only this measure, for a profiler
    std::string profileInput;
    std::string memorySide;  // with --memory: one load in this fresh process, its growth printed
    std::string memoryInput;
    bool threads = true;
};

// One document to measure; a small one is loaded copies times over, all held at once.
struct Input {
    // The name is also a key: memoryAfterLoad hands it to a child process, whose makeInputs builds
    // the same text again from it, and printResults compares it with "records" to pick an extra
    // target.
    std::string name;
    std::string text;
    std::size_t copies = 1;
};

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The vector is taken by value, so sorting leaves the caller's order alone. An even count gives
// the upper of the two middle values, not their mean: 1, 2, 3, 4 gives 3. No samples give 0.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// Each body once untimed to warm caches and the allocator, then rounds of every body in turn;
// the median time of each body.
std::vector<double> interleavedMedians(int repetitions,
                                       const std::vector<std::function<void()>>& bodies) {
    // This pass is not timed, so each body runs repetitions + 1 times in all. A body that collects
    // samples of its own has to skip its first call to stay in step, as the build and destroy body
    // in measureInput does.
    for (const auto& body : bodies)
        body();
    std::vector<std::vector<double>> times(bodies.size());
    for (int round = 0; round < repetitions; ++round) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Clock::time_point start = Clock::now();
            bodies[i]();
            // The elapsed time is worked out before push_back runs, so growth of the vector is not
            // part of the sample.
            times[i].push_back(millisecondsSince(start));
        }
    }
    // The medians come back in the order of the bodies. Callers pick them out by position, so
    // inserting or moving a body shifts the indices they must use.
    std::vector<double> medians;
    for (auto& t : times)
        medians.push_back(median(t));
    return medians;
}

// Resident bytes of this process: what a load really occupies, whether it came from malloc or
// from page mappings of its own.
std::size_t residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        throw std::runtime_error("cannot read /proc/self/statm");
    // The first two numbers in statm are the total program size and the resident size. Both count
    // pages, not bytes.
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    if (read != 2)
        throw std::runtime_error("cannot read /proc/self/statm");
    // Pages become bytes here: 2560 resident pages of 4096 bytes are 10485760 bytes, or 10 MB.
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The memory one load adds, measured by a fresh copy of this program: in this process either
// library would reuse memory that earlier rounds freed and look smaller than it is.
double memoryAfterLoad(const char* side, const std::string& input, const Options& options) {
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("cannot make a pipe");
    // The child gets the scale as text with six decimals, for example 0.25 as "0.250000", and
    // builds its input from that.
    const std::string scaleText = std::to_string(options.scale);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot start a process");
    if (child == 0) {
        // The child's standard output becomes the write end of the pipe, so the number that
        // measureMemory prints in the new program image arrives here. The two original descriptors
        // are then no longer needed and are closed.
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        // Running /proc/self/exe starts this same binary with an empty heap, which a plain fork
        // would not give. An empty folder is passed as "-", since parseOptions turns that back
        // into no folder.
        execl("/proc/self/exe", "tessel_bench", "--memory", side, input.c_str(), "--scale",
              scaleText.c_str(), "--files",
              options.filesFolder.empty() ? "-" : options.filesFolder.c_str(),
              static_cast<char*>(nullptr));
        // Control gets here only when execl fails. _exit skips the exit handlers and buffers
        // copied from the parent, and 127 reaches the parent as a failed status.
        _exit(127);
    }
    // The parent must give up its own write end. While it stayed open, the read loop below would
    // never see end of file and would wait for good after the child had exited.
    close(fds[1]);
    char text[64] = {};
    std::size_t got = 0;
    ssize_t n;
    // A pipe may deliver the text in pieces, so reading goes on until end of file or until 63
    // bytes are held. The last byte of the zeroed buffer stays untouched and ends the string for
    // atof.
    while (got + 1 < sizeof text && (n = read(fds[0], text + got, sizeof text - 1 - got)) > 0)
        got += static_cast<std::size_t>(n);
    close(fds[0]);
    int status = 0;
    // Waiting comes after the pipe has been drained. It collects the child, so no zombie process
    // is left, and supplies the exit status that tells a real figure from a failed load.
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got == 0)
        throw std::runtime_error(std::string("the memory measure of ") + side + " failed");
    // The child prints one line such as "12.345", in MB. atof stops at the newline after it.
    return std::atof(text);
}

// --- raw expat: empty handlers, the input in 4096-byte chunks ------------------------------------

void XMLCALL expatStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL expatEnd(void*, const XML_Char*) {}
void XMLCALL expatText(void*, const XML_Char*, int) {}
void XMLCALL expatPI(void*, const XML_Char*, const XML_Char*) {}
void XMLCALL expatComment(void*, const XML_Char*) {}
// expatParse registers this one function twice, for the start and for the end of a CDATA section,
// as both handlers have the same signature.
void XMLCALL expatCdata(void*) {}
void XMLCALL expatNsStart(void*, const XML_Char*, const XML_Char*) {}
void XMLCALL expatNsEnd(void*, const XML_Char*) {}

// Namespace processing on, as the library's loader and streaming functions have it.
void expatParse(const std::string& text) {
    // The tab is the separator expat places between namespace URI and local name in the names it
    // reports. The handlers ignore those names, but expat still has to build them, and that cost
    // is part of the measure.
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\t');
    XML_SetElementHandler(parser, expatStart, expatEnd);
    XML_SetCharacterDataHandler(parser, expatText);
    XML_SetProcessingInstructionHandler(parser, expatPI);
    XML_SetCommentHandler(parser, expatComment);
    XML_SetCdataSectionHandler(parser, expatCdata, expatCdata);
    XML_SetNamespaceDeclHandler(parser, expatNsStart, expatNsEnd);
    bool ok = true;
    // Each step passes on at most kChunk bytes: 10000 bytes go in as 4096, 4096 and 1808. The loop
    // ends early once expat reports an error.
    for (std::size_t at = 0; ok && at < text.size(); at += kChunk) {
        const std::size_t length = std::min(kChunk, text.size() - at);
        ok = XML_Parse(parser, text.data() + at, static_cast<int>(length), 0) != XML_STATUS_ERROR;
    }
    // The chunks above are all sent as not final. This empty final call is what makes expat check
    // that the document is complete, so a missing end tag, or an empty text, is refused here.
    ok = ok && XML_Parse(parser, nullptr, 0, 1) != XML_STATUS_ERROR;
    // The parser is freed before the result is looked at, so the throw below does not leak it.
    XML_ParserFree(parser);
    if (!ok)
        throw std::runtime_error("expat refused an input");
}

// --- tesselxml's streaming callbacks, all doing nothing ---------------------------------------

using Text = const char*;
// The digit in each name is the number of text arguments after the leading pointer. The table
// below chooses among these by signature alone.
void noop0(void*) {}
void noop1(void*, Text) {}
void noop2(void*, Text, Text) {}
void noop3(void*, Text, Text, Text) {}
void noop4(void*, Text, Text, Text, Text) {}

// Entries are matched to callbacks by position, so each must have the signature its slot in
// CSAXCallbackTable expects. A change in that table's order or length has to be repeated here.
const CSAXCallbackTable kNoopTable = {
    noop2, noop3, noop4, noop0, noop0, noop1, noop3, noop1, noop1, noop1, noop2, noop1,
    noop1, noop1, noop3, noop0, noop1, noop1, noop0, noop0, noop1, noop2, noop1,
};

// --- libxml2 ----------------------------------------------------------------------------------

xmlDocPtr libxmlLoad(const std::string& text) {
    // XML_PARSE_HUGE lifts libxml2's built-in limits on text size and nesting, which a large input
    // could otherwise run into. The caller owns the document and frees it with xmlFreeDoc.
    xmlDocPtr doc =
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_HUGE);
    if (doc == nullptr)
        throw std::runtime_error("libxml2 refused an input");
    return doc;
}

// The library receives only a pointer, with no length, so the text has to be zero-terminated,
// which c_str ensures. A refused input becomes an exception, so callers can use the result without
// a null check. Each document returned is owed one release.
void* tesselLoad(const std::string& text) {
    void* doc = CreateDocument2(text.c_str(), kNamePool);
    if (doc == nullptr)
        throw std::runtime_error("tesselxml refused an input");
    return doc;
}

#ifdef TESSEL_BENCH_PUGIXML
// pugixml's default load, from a buffer it copies (its own document keeps the text).
pugi::xml_document* pugiLoad(const std::string& text) {
    // The caller owns the document and deletes it. On a refused input it is deleted here first, as
    // the exception leaves nobody else holding the pointer.
    auto* doc = new pugi::xml_document;
    if (!doc->load_buffer(text.data(), text.size())) {
        delete doc;
        throw std::runtime_error("pugixml refused an input");
    }
    return doc;
}

// pugixml's save into a string, without the indentation it adds by default: the other writers
// add none.
std::size_t pugiWrite(const pugi::xml_document& doc) {
    // pugixml hands its output over in pieces through write, and this collects them into one
    // string. Building that string is part of the measured work, to match writers that return the
    // whole text.
    struct StringWriter : pugi::xml_writer {
        std::string text;
        void write(const void* data, std::size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    doc.save(writer, "", pugi::format_raw);
    return writer.text.size();
}
#endif

// The host's walk through the exports: every node in document order by first child, next
// sibling and parent, asking each for its type and name.
std::size_t walkTree(void* doc, std::uintptr_t& sink) {
    // The walk keeps no stack and does not recurse, so nesting depth costs no memory. The document
    // node itself is not counted: for <a><b/><c/></a> the count is 3.
    std::size_t nodes = 0;
    void* node = getFirstChild(doc);
    while (node != nullptr) {
        ++nodes;
        sink += getNodeType(node);
        // Only the address of the name goes into the sink, not its characters. Using the result
        // keeps the call from being dropped as dead code, and main's exit status finally depends
        // on the sink.
        sink ^= reinterpret_cast<std::uintptr_t>(getNodeName(node));
        void* next = getFirstChild(node);
        // With no child to enter, this looks for the next sibling, climbing one parent at a time
        // until an ancestor has one. In <a><b/><c/></a>, b leads to c; c has no sibling, so the
        // walk climbs to a, which has none either.
        while (next == nullptr && node != nullptr) {
            next = getNextSibling(node);
            if (next == nullptr) {
                node = getParentNode(node);
                // Climbing back to the document means everything has been visited. A null node
                // ends this loop, and as next is null too, it also ends the outer one.
                if (node == doc)
                    node = nullptr;
            }
        }
        node = next;
    }
    return nodes;
}

// --- results ----------------------------------------------------------------------------------

struct InputResult {
    // Times are median milliseconds for all copies of the input together, and megabytes and nodes
    // cover all copies too. The written sizes are those of one copy. A pugixml figure of -1 means
    // it was not measured.
    std::string name;
    double megabytes = 0;
    std::size_t copies = 1;
    double loadTessel = 0, loadExpat = 0, loadLibxml = 0, loadPugi = -1;
    double writeTessel = 0, writeLibxml = 0, writePugi = -1;
    std::size_t writtenTessel = 0, writtenLibxml = 0, writtenPugi = 0;
    double streamTessel = 0, streamExpat = 0;
    double walkTessel = 0;
    std::size_t nodes = 0;
    double memoryTessel = 0, memoryLibxml = 0, memoryPugi = -1;  // MB held after loading
    double reader = 0, build = 0, destroy = 0;  // the load taken apart
    double destroyPugi = -1;
};

// Holds one list walk on both sides. When tesselStopped is set, walkTessel is the time spent up to
// the stop and must not be set against walkLibxml, which covers the full walk.
struct WalkResult {
    std::string name;
    std::size_t count = 0;
    double buildTessel = -1, buildLibxml = -1;  // -1: not measured for this walk
    double walkTessel = 0, walkLibxml = 0;
    bool tesselStopped = false;
    std::size_t tesselReached = 0;
};

// Every copy of the input loaded and held, then all released: a small document's cost is that
// of many held at once.
std::vector<void*> tesselLoadAll(const Input& input) {
    std::vector<void*> docs;
    // Space for the pointers is set aside first, so the vector does not grow in the middle of a
    // timed load.
    docs.reserve(input.copies);
    for (std::size_t i = 0; i < input.copies; ++i)
        docs.push_back(tesselLoad(input.text));
    return docs;
}

void releaseAll(std::vector<void*>& docs) {
    for (void* doc : docs)
        release(doc);
    // Clearing the vector drops the stale pointers, so a second call on it does nothing instead of
    // releasing the documents twice.
    docs.clear();
}

void expatParseAll(const Input& input) {
    for (std::size_t i = 0; i < input.copies; ++i)
        expatParse(input.text);
}

InputResult measureInput(const Input& input, const Options& options, std::uintptr_t& sink) {
    const std::string& text = input.text;
    InputResult r;
    r.name = input.name;
    r.copies = input.copies;
    // The size covers all copies, to match times that cover all copies. Figures for a single
    // document are obtained later by dividing by copies.
    r.megabytes = static_cast<double>(text.size() * input.copies) / (1024.0 * 1024.0);
    const int reps = options.repetitions;

    // The contenders run in turns, so a change in the machine's load falls on all of them.
    std::vector<double> build, destroy, destroyPugi;
    // interleavedMedians calls each body once before it starts timing. This flag makes the split
    // body below leave out that first call, so build and destroy hold one sample per timed round.
    bool warm = false;
    // The order here is fixed by the indices read after the run: tesselxml, expat, libxml2, the
    // empty-handler reader, then the split load. pugixml, when built in, is appended as the sixth
    // and read as load[5].
    std::vector<std::function<void()>> bodies = {
        [&] {
            std::vector<void*> docs = tesselLoadAll(input);
            releaseAll(docs);
        },
        [&] { expatParseAll(input); },
        [&] {
            for (std::size_t i = 0; i < input.copies; ++i)
                xmlFreeDoc(libxmlLoad(text));
        },
        [&] {
            for (std::size_t i = 0; i < input.copies; ++i)
                readWithEmptyHandlers(text);
        },
        [&] {
            // This does the same work as the first body, but takes a time between loading and
            // releasing so that the two parts can be reported apart. Its total, load[4], is not
            // read.
            const Clock::time_point start = Clock::now();
            std::vector<void*> docs = tesselLoadAll(input);
            const Clock::time_point built = Clock::now();
            releaseAll(docs);
            if (warm) {
                build.push_back(std::chrono::duration<double, std::milli>(built - start).count());
                destroy.push_back(millisecondsSince(built));
            }
            warm = true;
        }};
#ifdef TESSEL_BENCH_PUGIXML
    bool pugiWarm = false;
    bodies.push_back([&] {
        std::vector<pugi::xml_document*> docs;
        for (std::size_t i = 0; i < input.copies; ++i)
            docs.push_back(pugiLoad(text));
        // The clock is read once all copies are loaded, so the sample taken after the deletes
        // covers the release alone.
        const Clock::time_point built = Clock::now();
        for (pugi::xml_document* doc : docs)
            delete doc;
        if (pugiWarm)
            destroyPugi.push_back(millisecondsSince(built));
        pugiWarm = true;
    });
#endif
    const std::vector<double> load = interleavedMedians(reps, bodies);
    r.loadTessel = load[0];
    r.loadExpat = load[1];
    r.loadLibxml = load[2];
    r.reader = load[3];
    r.build = median(build);
    r.destroy = median(destroy);
#ifdef TESSEL_BENCH_PUGIXML
    r.loadPugi = load[5];
    r.destroyPugi = median(destroyPugi);
#endif

    {
        // All documents and the writer are prepared before the timed bodies, so the write and walk
        // figures contain no loading. One writer serves every write.
        std::vector<void*> docs = tesselLoadAll(input);
        void* writer = CreateDOMWriter();
        xmlDocPtr xdoc = libxmlLoad(text);
#ifdef TESSEL_BENCH_PUGIXML
        const std::unique_ptr<pugi::xml_document> pdoc(pugiLoad(text));
#endif
        const std::vector<double> times = interleavedMedians(
            reps, {[&] {
                       for (void* doc : docs) {
                           const char* out = writeNode(writer, doc);
                           if (out == nullptr)
                               throw std::runtime_error("tesselxml could not write a loaded input");
                           // Each copy overwrites the length, so it ends up as the size of one
                           // document. The scan by strlen runs inside the timed body and counts
                           // towards the write.
                           r.writtenTessel = std::strlen(out);
                       }
                   },
                   [&] {
                       // One libxml2 document is written copies times over, which gives as much
                       // output work as writing that many equal documents once each.
                       for (std::size_t i = 0; i < input.copies; ++i) {
                           xmlChar* out = nullptr;
                           int size = 0;
                           xmlDocDumpMemory(xdoc, &out, &size);
                           r.writtenLibxml = static_cast<std::size_t>(size);
                           // xmlDocDumpMemory allocates a new buffer on each call and leaves it to
                           // the caller, so it is freed here within every pass.
                           xmlFree(out);
                       }
                   },
                   [&] {
                       // The count starts again on every run of the body. Without this, the
                       // warm-up and five timed rounds would add up to six times the real number
                       // of nodes.
                       r.nodes = 0;
                       for (void* doc : docs)
                           r.nodes += walkTree(doc, sink);
                   }
#ifdef TESSEL_BENCH_PUGIXML
                   ,
                   [&] {
                       for (std::size_t i = 0; i < input.copies; ++i)
                           r.writtenPugi = pugiWrite(*pdoc);
                   }
#endif
            });
        r.writeTessel = times[0];
        r.writeLibxml = times[1];
        r.walkTessel = times[2];
#ifdef TESSEL_BENCH_PUGIXML
        r.writePugi = times[3];
#endif
        xmlFreeDoc(xdoc);
        DestroyDOMWriter(writer);
        releaseAll(docs);
    }

    // The callbacks object carries nothing but the pointer to the no-op table, so the stream
    // figure shows the cost of parsing and of making the calls.
    CSAXCallbacks callbacks{&kNoopTable};
    const std::vector<double> stream = interleavedMedians(
        reps, {[&] {
                   for (std::size_t i = 0; i < input.copies; ++i)
                       if (!XMLStringToSAX(text.c_str(), &callbacks))
                           throw std::runtime_error("tesselxml could not stream an input");
               },
               [&] { expatParseAll(input); }});
    r.streamTessel = stream[0];
    r.streamExpat = stream[1];

    // The child rebuilds the input from its name, the scale and the folder, so these three have to
    // be enough to produce the same text. Each library gets a process of its own, so neither can
    // reuse memory the other has freed.
    r.memoryTessel = memoryAfterLoad("tessel", input.name, options);
    r.memoryLibxml = memoryAfterLoad("libxml2", input.name, options);
#ifdef TESSEL_BENCH_PUGIXML
    r.memoryPugi = memoryAfterLoad("pugixml", input.name, options);
#endif
    return r;
}

// Threads that each load and walk documents of their own, against one thread doing the same
// work alone: the throughput that the threads reach together, as a multiple of one thread's.
struct ThreadResult {
    int threads = 0;
    double one = 0, all = 0;  // ms for one thread's work; for all threads' work at once
};

// Both sides alike: every thread, the lone one too, is a fresh one that does the work once
// before the timed run, and the timed runs of all threads start together. Three runs of each
// side in turn, the medians kept, as other work on the machine comes and goes.
ThreadResult measureThreads(const std::string& text, const Options& options) {
    constexpr int kThreads = 8;
    constexpr int kRuns = 3;
    // At least two rounds are run even with --repetitions 1, as here the repetitions are the work
    // inside one timed run and not the number of runs, which is kRuns.
    const int rounds = std::max(2, options.repetitions);
    auto work = [&] {
        // Every thread adds to a sink of its own. A shared one would be a data race and would make
        // the threads compete for one cache line, which would hide how the library itself scales.
        std::uintptr_t local = 0;
        for (int i = 0; i < rounds; ++i) {
            void* doc = tesselLoad(text);
            walkTree(doc, local);
            release(doc);
        }
        return local;
    };
    // Returns the time from the common start until the slowest of count threads is done. The
    // lambda given to each thread captures these locals by reference, which holds because all
    // threads are joined before it returns.
    auto timed = [&](int count) {
        std::mutex mutex;
        std::condition_variable changed;
        int ready = 0;
        bool go = false;
        std::vector<std::thread> threads;
        for (int t = 0; t < count; ++t)
            threads.emplace_back([&] {
                work();  // warm-up
                std::unique_lock<std::mutex> lock(mutex);
                ++ready;
                changed.notify_all();
                // Waiting releases the mutex, so the other threads can report ready too. The
                // condition is tested again at each wake-up, so a spurious one, or the
                // notifications sent by other threads becoming ready, do not start the work early.
                changed.wait(lock, [&] { return go; });
                // The wait returns with the mutex held. Without this unlock the threads would go
                // through the timed work one after another.
                lock.unlock();
                work();
            });
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return ready == count; });
        // Every thread has finished its warm-up by now and is blocked until go is set. The clock
        // is read while this thread still holds the mutex, so thread creation and warm-up stay
        // outside the time and no timed work can start before it.
        const Clock::time_point start = Clock::now();
        go = true;
        lock.unlock();
        changed.notify_all();
        for (std::thread& thread : threads)
            thread.join();
        return millisecondsSince(start);
    };
    std::vector<double> one, all;
    for (int run = 0; run < kRuns; ++run) {
        one.push_back(timed(1));
        all.push_back(timed(kThreads));
    }
    ThreadResult r;
    r.threads = kThreads;
    r.one = median(one);
    r.all = median(all);
    return r;
}

// The host's loop: the length asked at every step, as a for statement over a list does.
// Stops when the budget is spent, so a slow list cannot hold the whole run.
double walkList(void* list, WalkResult& r, std::uintptr_t& sink) {
    const Clock::time_point start = Clock::now();
    std::size_t i = 0;
    // The length is compared as an int, the type the exports work with, and asking for it is part
    // of what is measured.
    for (; static_cast<int>(i) < getLength2(list); ++i) {
        sink ^= reinterpret_cast<std::uintptr_t>(item(list, static_cast<int>(i)));
        // The clock is read only after every 1024th item, at i = 1023, 2047 and so on, so that
        // reading it does not distort the time per item. A walk can therefore run past the budget
        // by up to 1024 items.
        if ((i & 1023) == 1023 && millisecondsSince(start) > kWalkBudgetMs) {
            r.tesselStopped = true;
            break;
        }
    }
    // After a full walk this equals the length of the list. The callers compare it with the number
    // of nodes they expect.
    r.tesselReached = i;
    return millisecondsSince(start);
}
// Builds the same flat tree through both interfaces, one root with count children, and times
// building and walking separately. tesselxml is walked by index through a list, libxml2 by
// following its sibling pointers.
WalkResult measureChildWalk(const Options& options, std::uintptr_t& sink) {
    WalkResult r;
    r.name = "children of one element";
    r.count = scaled(kWideChildren, options.scale);

    // The tree starts as a parsed empty root and the clock starts afterwards, so buildTessel
    // covers only creating, appending and releasing the children.
    void* doc = tesselLoad("<r/>");
    void* root = getDocumentElement(doc);
    Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < r.count; ++i) {
        void* child = createElement(doc, "c");
        appendChild(root, child);
        release(child);  // the parent holds its own reference
    }
    r.buildTessel = millisecondsSince(start);
    // The list is fetched before walkList starts its clock and released before the document it
    // belongs to.
    void* list = getChildNodes(root);
    r.walkTessel = walkList(list, r, sink);
    release(list);
    release(doc);

    xmlDocPtr xdoc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr xroot = xmlNewNode(nullptr, BAD_CAST "r");
    xmlDocSetRootElement(xdoc, xroot);
    start = Clock::now();
    for (std::size_t i = 0; i < r.count; ++i)
        xmlAddChild(xroot, xmlNewDocNode(xdoc, nullptr, BAD_CAST "c", nullptr));
    r.buildLibxml = millisecondsSince(start);
    start = Clock::now();
    std::size_t seen = 0;
    for (xmlNodePtr n = xroot->children; n != nullptr; n = n->next) {
        sink ^= reinterpret_cast<std::uintptr_t>(n);
        ++seen;
    }
    r.walkLibxml = millisecondsSince(start);
    xmlFreeDoc(xdoc);
    // A walk that was cut short by the budget is let off, but otherwise both sides must have
    // visited exactly count nodes. This guards against comparing the times of two walks that did
    // different amounts of work.
    if (seen != r.count || (!r.tesselStopped && r.tesselReached != r.count))
        throw std::runtime_error("the child walks saw different counts");
    return r;
}

// libxml2 has no live list: the same document-order visit of every element, matched by name.
std::size_t libxmlElementsByName(xmlNodePtr root, const char* name, std::uintptr_t& sink) {
    std::size_t found = 0;
    xmlNodePtr node = root;
    while (node != nullptr) {
        if (node->type == XML_ELEMENT_NODE &&
            std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0) {
            sink ^= reinterpret_cast<std::uintptr_t>(node);
            ++found;
        }
        // Only elements are entered. In libxml2 the children pointer of an entity reference leads
        // to the entity's declaration, which is not part of the document's content, so following
        // it would leave the tree.
        if (node->children != nullptr && node->type == XML_ELEMENT_NODE) {
            node = node->children;
            continue;
        }
        // Climbs until a node has a next sibling. A node whose parent is also the root's parent
        // stands at the top level, so the climb ends there with null and the search is over.
        while (node != nullptr && node->next == nullptr)
            node = node->parent == root->parent ? nullptr : node->parent;
        if (node != nullptr)
            node = node->next;
    }
    return found;
}

// The records text has to be generated with the same scale as in options, since the expected count
// is computed from the scale and not from the text. A different text makes the check at the end
// throw.
WalkResult measureTagNameWalk(const std::string& records, const Options& options,
                              std::uintptr_t& sink) {
    WalkResult r;
    r.name = "getElementsByTagName";
    r.count = scaled(kRecordCount, options.scale);

    void* doc = tesselLoad(records);
    void* list = getElementsByTagName2(doc, "record");
    r.walkTessel = walkList(list, r, sink);
    release(list);
    release(doc);

    xmlDocPtr xdoc = libxmlLoad(records);
    const Clock::time_point start = Clock::now();
    const std::size_t seen = libxmlElementsByName(xmlDocGetRootElement(xdoc), "record", sink);
    r.walkLibxml = millisecondsSince(start);
    xmlFreeDoc(xdoc);
    if (seen != r.count || (!r.tesselStopped && r.tesselReached != r.count))
        throw std::runtime_error("the tag-name walks saw different counts");
    return r;
}

// --- the table --------------------------------------------------------------------------------

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

double ratio(double a, double b) { return b > 0 ? a / b : 0; }

// Prints the tables first and the targets last, all from figures already measured. A null threads
// pointer means that measure was left out, and both places that report it are skipped.
void printResults(const std::vector<InputResult>& inputs, const std::vector<WalkResult>& walks,
                  const ThreadResult* threads, const Options& options) {
    std::printf(
        "\ntesselxml %s benchmark: median of %d interleaved rounds after one warm-up, scale %g\n",
        TESSEL_BENCH_VERSION, options.repetitions, options.scale);
    std::printf("expat %s (namespace processing, empty handlers, 4096-byte chunks); libxml2 %s",
                XML_ExpatVersion(), LIBXML_DOTTED_VERSION);
#ifdef TESSEL_BENCH_PUGIXML
    // The version macro packs major and minor into one number: 1140 gives 1140 / 1000 = 1 and 1140
    // % 1000 / 10 = 14, printed as 1.14.
    std::printf("; pugixml %d.%d", PUGIXML_VERSION / 1000, PUGIXML_VERSION % 1000 / 10);
#endif
    std::printf("\nmemory after load: what one load adds to the resident set of a fresh process; "
                "small: %zu copies held at once\n\n",
                kSmallCopies);

    std::printf("%-16s %6s | %-44s | %-40s | %-21s\n", "", "", "load from memory, ms",
                "write to a string, ms", "stream no-op, ms");
    // The widths in the headings repeat those in the row format below, so a change of column has
    // to be made in both. In the ratio columns a value under 1 means tesselxml took less time.
    std::printf("%-16s %6s | %7s %7s %7s %7s %5s %6s | %7s %7s %7s %10s %5s | %7s %7s %5s\n",
                "input", "MB", "tessel", "expat", "libxml2", "pugixml", "/exp", "/lxml", "tessel",
                "libxml2", "pugixml", "/lxml", "/pugi", "tessel", "expat", "/exp");
    for (const InputResult& r : inputs)
        std::printf("%-16s %6.1f | %7.1f %7.1f %7.1f %7.1f %5.2f %6.2f | %7.1f %7.1f %7.1f %10.2f "
                    "%5.2f | %7.1f %7.1f %5.2f\n",
                    r.name.c_str(), r.megabytes, r.loadTessel, r.loadExpat, r.loadLibxml,
                    r.loadPugi, ratio(r.loadTessel, r.loadExpat),
                    ratio(r.loadTessel, r.loadLibxml), r.writeTessel, r.writeLibxml, r.writePugi,
                    ratio(r.writeTessel, r.writeLibxml),
                    r.writePugi > 0 ? ratio(r.writeTessel, r.writePugi) : 0.0, r.streamTessel,
                    r.streamExpat, ratio(r.streamTessel, r.streamExpat));

    std::printf("\n%-16s | %-45s | %-24s | %-26s\n", "",
                "memory after load, MB; bytes per input byte", "release, ms",
                "walk through the exports");
    std::printf("%-16s | %7s %7s %7s %6s %6s %7s | %7s %7s %8s | %9s %7s %8s\n", "input",
                "tessel", "libxml2", "pugixml", "B/B", "pugi", "/pugi", "tessel", "/load",
                "/pugi", "nodes", "ms", "/load");
    for (const InputResult& r : inputs) {
        const double bytes = r.megabytes * 1024 * 1024;
        // Memory in MB is turned into bytes and divided by the input's bytes: 45 MB held for a 10
        // MB input gives 4.50.
        const double perByte = r.memoryTessel * 1024 * 1024 / bytes;
        const double pugiPerByte = r.memoryPugi * 1024 * 1024 / bytes;
        std::printf("%-16s | %7.1f %7.1f %7.1f %6.2f %6.2f %7.2f | %7.1f %7.2f %8.2f | %9zu "
                    "%7.1f %8.2f\n",
                    r.name.c_str(), r.memoryTessel, r.memoryLibxml, r.memoryPugi, perByte,
                    pugiPerByte, ratio(r.memoryTessel, r.memoryPugi), r.destroy,
                    ratio(r.destroy, r.loadTessel), ratio(r.destroy, r.destroyPugi), r.nodes,
                    r.walkTessel, ratio(r.walkTessel, r.loadTessel));
    }
    // Only inputs held in many copies get a line here. The total is divided by the copies: 20 MB
    // over 1000 documents would be 20 * 1024 / 1000 = 20.5 KB each.
    for (const InputResult& r : inputs)
        if (r.copies > 1)
            std::printf("  %s: %.1f KB per loaded document of %.1f KB (pugixml %.1f KB)\n",
                        r.name.c_str(), r.memoryTessel * 1024 / static_cast<double>(r.copies),
                        r.megabytes * 1024 / static_cast<double>(r.copies),
                        r.memoryPugi * 1024 / static_cast<double>(r.copies));

    std::printf("\nWhere tesselxml's load goes, ms: expat alone; the library's SAX2 reader with "
                "empty handlers (expat included);\nCreateDocument2 alone (reader and tree "
                "building); release of the document\n");
    std::printf("%-16s %9s %9s %9s %9s | %9s %9s %9s\n", "input", "expat", "reader", "build",
                "release", "reader-", "build-", "release");
    std::printf("%-16s %9s %9s %9s %9s | %9s %9s %9s\n", "", "", "", "", "", "expat", "reader",
                "/expat");
    // The stages contain one another, so subtracting leaves each layer's own share: with expat at
    // 40, reader at 55 and build at 100 ms, the reader layer costs 15 and the tree 45. The stages
    // are timed separately, so noise can turn a small share negative.
    for (const InputResult& r : inputs)
        std::printf("%-16s %9.1f %9.1f %9.1f %9.1f | %9.1f %9.1f %9.2f\n", r.name.c_str(),
                    r.loadExpat, r.reader, r.build, r.destroy, r.reader - r.loadExpat,
                    r.build - r.reader, ratio(r.destroy, r.loadExpat));

    std::printf("\n%-26s %9s | %-28s | %-28s\n", "list walk", "nodes",
                "build through the exports, ms", "walk with item, ms");
    std::printf("%-26s %9s | %9s %9s %8s | %9s %9s %8s\n", "", "", "tessel", "libxml2", "/lxml",
                "tessel", "libxml2", "/lxml");
    for (const WalkResult& w : walks) {
        // Both forms fill 28 characters (9 + 1 + 9 + 1 + 8), the width of this column in the
        // heading, so rows without a build figure still line up.
        char build[64] = "";
        if (w.buildTessel >= 0)
            std::snprintf(build, sizeof build, "%9.1f %9.1f %8.2f", w.buildTessel, w.buildLibxml,
                          w.buildTessel / w.buildLibxml);
        else
            std::snprintf(build, sizeof build, "%9s %9s %8s", "-", "-", "-");
        char walk[96];
        // A stopped walk is described in words and gets no ratio, because its time covers only
        // part of the list.
        if (w.tesselStopped)
            std::snprintf(walk, sizeof walk, "stopped after %.0f ms at item %zu of %zu",
                          w.walkTessel, w.tesselReached, w.count);
        else
            std::snprintf(walk, sizeof walk, "%9.1f %9.1f %8.1f", w.walkTessel, w.walkLibxml,
                          w.walkTessel / w.walkLibxml);
        std::printf("%-26s %9zu | %s | %s\n", w.name.c_str(), w.count, build, walk);
    }
    // Only where expat's own parse is cheaper than libxml2's whole load can a tree on expat win.
    std::printf("  load faster than libxml2 where expat is:");
    bool anyFaster = false;
    for (const InputResult& r : inputs) {
        // Inputs on which expat alone is no faster than libxml2's whole load are passed over, as
        // are those without a libxml2 time, so they get no verdict here.
        if (r.loadLibxml <= 0 || r.loadExpat >= r.loadLibxml)
            continue;
        anyFaster = true;
        std::printf(" %s %.2fx %s;", r.name.c_str(), ratio(r.loadTessel, r.loadLibxml),
                    verdict(r.loadTessel < r.loadLibxml));
    }
    std::printf("%s\n", anyFaster ? "" : " no such input");
    if (threads != nullptr) {
        // All threads together do threads times the work of the lone one. With 8 threads, 100 ms
        // alone and 125 ms together, that is 8 * 100 / 125 = 6.4 times the throughput.
        const double speedup = threads->threads * threads->one / threads->all;
        std::printf("\n%d threads loading and walking records of their own: %.1f ms for one "
                    "thread's work alone, %.1f ms for all at once: %.2fx one thread's throughput "
                    "(%u cores)\n",
                    threads->threads, threads->one, threads->all, speedup,
                    std::thread::hardware_concurrency());
    }

    std::printf("\nTargets\n");
    // Verdicts compare the measured times themselves, not the rounded ratios beside them. A load
    // at 1.304 times expat is therefore printed as 1.30x and still MISSED.
    for (const InputResult& r : inputs) {
        const double bytes = r.megabytes * 1024 * 1024;
        std::printf("  %-16s load within 1.3x expat: %.2fx %s; stream within 1.15x expat: %.2fx "
                    "%s; release within a tenth of the load: %.2f %s; walk within a fifth of the "
                    "load: %.2f %s\n",
                    r.name.c_str(), ratio(r.loadTessel, r.loadExpat),
                    verdict(r.loadTessel <= 1.3 * r.loadExpat), ratio(r.streamTessel, r.streamExpat),
                    verdict(r.streamTessel <= 1.15 * r.streamExpat),
                    ratio(r.destroy, r.loadTessel), verdict(r.destroy <= 0.1 * r.loadTessel),
                    ratio(r.walkTessel, r.loadTessel), verdict(r.walkTessel <= 0.2 * r.loadTessel));
        std::printf("  %-16s write faster than libxml2: %.2fx %s", "", ratio(r.writeTessel,
                    r.writeLibxml), verdict(r.writeTessel < r.writeLibxml));
        // A pugixml figure above 0 exists only when that library was built in and measured.
        // Otherwise the field holds -1 and this target is left out.
        if (r.memoryPugi > 0)
            std::printf("; memory within 2x pugixml: %.2fx %s", ratio(r.memoryTessel, r.memoryPugi),
                        verdict(r.memoryTessel <= 2 * r.memoryPugi));
        if (r.name == "records")
            std::printf("; memory at most 6 bytes per input byte: %.2f %s",
                        r.memoryTessel * 1024 * 1024 / bytes,
                        verdict(r.memoryTessel * 1024 * 1024 <= 6 * bytes));
        if (r.copies > 1) {
            // The difference per document is converted from MB to KB: 30 MB against 25 MB over
            // 1000 copies is 5 * 1024 / 1000 = 5.1 KB. The verdict also requires a real pugixml
            // figure, because subtracting the -1 marker says nothing.
            const double extraKB = (r.memoryTessel - r.memoryPugi) * 1024 /
                                   static_cast<double>(r.copies);
            std::printf("; at most 8 KB per document beyond pugixml's: %.1f KB %s", extraKB,
                        verdict(r.memoryPugi > 0 && extraKB <= 8));
        }
        std::printf("\n");
    }
    if (threads != nullptr) {
        const double speedup = threads->threads * threads->one / threads->all;
        std::printf("  %d threads at least 6x one thread's throughput: %.2fx %s\n",
                    threads->threads, speedup, verdict(speedup >= 6));
    }
    // The sizes let a reader of the results check that the two write times belong to about the
    // same amount of output.
    for (const InputResult& r : inputs)
        std::printf("  %-16s written: tesselxml %zu bytes, libxml2 %zu bytes\n", r.name.c_str(),
                    r.writtenTessel, r.writtenLibxml);
}

// One load in this fresh process (a small input: all its copies); prints the MB it added to the
// resident set.
int measureMemory(const Options& options, const Input& input) {
    // The caller has already built the input text, so it is part of this first reading and drops
    // out of the difference. Only what is allocated from here on counts.
    const std::size_t before = residentBytes();
    std::vector<void*> tesselDocs;
    std::vector<xmlDocPtr> libxmlDocs;
#ifdef TESSEL_BENCH_PUGIXML
    std::vector<pugi::xml_document*> pugiDocs;
#endif
    for (std::size_t i = 0; i < input.copies; ++i) {
        if (options.memorySide == "tessel")
            tesselDocs.push_back(tesselLoad(input.text));
        else if (options.memorySide == "libxml2")
            libxmlDocs.push_back(libxmlLoad(input.text));
#ifdef TESSEL_BENCH_PUGIXML
        else if (options.memorySide == "pugixml")
            pugiDocs.push_back(pugiLoad(input.text));
#endif
        else
            throw std::runtime_error("no side named " + options.memorySide);
    }
    // The second reading has to come before the releases below, while every copy is still held.
    // This must stay the only output on stdout in this mode, as the parent process reads it as a
    // number.
    std::printf("%.3f\n", static_cast<double>(residentBytes() - before) / (1024.0 * 1024.0));
    releaseAll(tesselDocs);
    for (xmlDocPtr doc : libxmlDocs)
        xmlFreeDoc(doc);
#ifdef TESSEL_BENCH_PUGIXML
    for (pugi::xml_document* doc : pugiDocs)
        delete doc;
#endif
    return 0;
}

// Runs a single measure in a plain loop, without the interleaving. Branches that need setup left
// out of the figure, or print a report of their own, return early; the others fall through to the
// common print at the end, whose time covers the whole branch.
int profileOne(const Options& options, const Input& input) {
    const std::string& text = input.text;
    const Clock::time_point start = Clock::now();
    std::uintptr_t sink = 0;
    if (options.profileMeasure == "load") {
        for (int i = 0; i < options.repetitions; ++i) {
            std::vector<void*> docs = tesselLoadAll(input);
            releaseAll(docs);
        }
    } else if (options.profileMeasure == "load-file") {  // the load above, from a file
        // The process id in the name keeps two runs at the same time from overwriting each other's
        // file.
        const std::string path = "/tmp/tessel_bench_load_file_" + std::to_string(getpid());
        std::FILE* out = std::fopen(path.c_str(), "wb");
        const bool written = out != nullptr &&
                             std::fwrite(text.data(), 1, text.size(), out) == text.size();
        // fclose is tested as well because buffered data may only reach the disk there, so a full
        // disk can show up this late. It stands before the test of written, so the file is closed
        // after a short write too.
        if (out == nullptr || std::fclose(out) != 0 || !written)
            throw std::runtime_error("cannot write " + path);
        for (int i = 0; i < options.repetitions; ++i)
            for (std::size_t c = 0; c < input.copies; ++c) {
                void* doc = CreateDocument(path.c_str(), kNamePool);
                if (doc == nullptr) {
                    // The temporary file is removed before the throw as well as after the loop, so
                    // a refused input does not leave it behind.
                    std::remove(path.c_str());
                    throw std::runtime_error("tesselxml refused an input file");
                }
                release(doc);
            }
        std::remove(path.c_str());
    } else if (options.profileMeasure == "walk") {  // the load as above, and a walk of it
        for (int i = 0; i < options.repetitions; ++i) {
            std::vector<void*> docs = tesselLoadAll(input);
            for (void* doc : docs)
                walkTree(doc, sink);
            releaseAll(docs);
        }
    } else if (options.profileMeasure == "walk-only") {  // one load, then only walks of it
        std::vector<void*> docs = tesselLoadAll(input);
        const Clock::time_point walked = Clock::now();
        for (int i = 0; i < options.repetitions; ++i)
            for (void* doc : docs)
                walkTree(doc, sink);
        std::printf("walk-only: %.1f ms per run\n",
                    millisecondsSince(walked) / options.repetitions);
        releaseAll(docs);
        return sink == 1 ? 3 : 0;
    } else if (options.profileMeasure == "list-walks") {  // the two list walks (INPUT: records)
        for (int i = 0; i < options.repetitions; ++i)
            for (const WalkResult& r :
                 {measureChildWalk(options, sink), measureTagNameWalk(text, options, sink)})
                std::printf("%s: tesselxml %.1f ms, libxml2 %.1f ms, %.2fx\n", r.name.c_str(),
                            r.walkTessel, r.walkLibxml, ratio(r.walkTessel, r.walkLibxml));
        return sink == 1 ? 3 : 0;
    } else if (options.profileMeasure == "loaded") {  // the load as above, never released
        // The documents are raw pointers, so even when this static vector is destroyed at exit
        // they are not released, and a profiler sees loading alone.
        static std::vector<std::vector<void*>> kept;  // the release is what this leaves out
        for (int i = 0; i < options.repetitions; ++i)
            kept.push_back(tesselLoadAll(input));
    } else if (options.profileMeasure == "threads") {  // the eight-thread measure alone
        const ThreadResult r = measureThreads(text, options);
        std::printf("threads: %.1f ms alone, %.1f ms for %d at once: %.2fx one thread's "
                    "throughput\n",
                    r.one, r.all, r.threads, r.threads * r.one / r.all);
        return 0;
    } else if (options.profileMeasure == "write") {
        std::vector<void*> docs = tesselLoadAll(input);
        void* writer = CreateDOMWriter();
        // The clock starts after the loads and the creation of the writer, so the figure printed
        // is that of writing alone.
        const Clock::time_point written = Clock::now();
        for (int i = 0; i < options.repetitions; ++i)
            for (void* doc : docs)
                if (writeNode(writer, doc) == nullptr)
                    throw std::runtime_error("tesselxml could not write a loaded input");
        std::printf("write: %.1f ms per run\n", millisecondsSince(written) / options.repetitions);
        DestroyDOMWriter(writer);
        releaseAll(docs);
        return 0;
    } else if (options.profileMeasure == "stream") {
        CSAXCallbacks callbacks{&kNoopTable};
        for (int i = 0; i < options.repetitions; ++i)
            for (std::size_t c = 0; c < input.copies; ++c)
                XMLStringToSAX(text.c_str(), &callbacks);
    } else if (options.profileMeasure == "reader") {
        for (int i = 0; i < options.repetitions; ++i)
            for (std::size_t c = 0; c < input.copies; ++c)
                readWithEmptyHandlers(text);
    } else if (options.profileMeasure == "expat") {
        for (int i = 0; i < options.repetitions; ++i)
            expatParseAll(input);
    } else if (options.profileMeasure == "libxml2-load") {
        for (int i = 0; i < options.repetitions; ++i)
            for (std::size_t c = 0; c < input.copies; ++c)
                xmlFreeDoc(libxmlLoad(text));
#ifdef TESSEL_BENCH_PUGIXML
    } else if (options.profileMeasure == "pugixml-load") {
        for (int i = 0; i < options.repetitions; ++i)
            for (std::size_t c = 0; c < input.copies; ++c)
                delete pugiLoad(text);
    } else if (options.profileMeasure == "pugixml-write") {
        // Every copy loaded, as pugixml-load loads them, so that the difference is the writing.
        std::vector<std::unique_ptr<pugi::xml_document>> docs;
        for (std::size_t c = 0; c < input.copies; ++c)
            docs.emplace_back(pugiLoad(text));
        for (int i = 0; i < options.repetitions; ++i)
            for (const auto& doc : docs)
                sink += pugiWrite(*doc);
#endif
    } else if (options.profileMeasure == "libxml2-write") {
        // Every copy loaded, as libxml2-load loads them, so that the difference is the writing.
        std::vector<xmlDocPtr> docs;
        for (std::size_t c = 0; c < input.copies; ++c)
            docs.push_back(libxmlLoad(text));
        const Clock::time_point written = Clock::now();
        for (int i = 0; i < options.repetitions; ++i)
            for (xmlDocPtr doc : docs) {
                xmlChar* out = nullptr;
                int size = 0;
                xmlDocDumpMemory(doc, &out, &size);
                xmlFree(out);
            }
        std::printf("libxml2-write: %.1f ms per run\n",
                    millisecondsSince(written) / options.repetitions);
        for (xmlDocPtr doc : docs)
            xmlFreeDoc(doc);
        return 0;
    } else {
        throw std::runtime_error("no measure named " + options.profileMeasure);
    }
    std::printf("%s: %.1f ms per run\n", options.profileMeasure.c_str(),
                millisecondsSince(start) / options.repetitions);
    return sink == 1 ? 3 : 0;
}

// Errors end the process here with status 2, before anything is measured. Failures during
// measuring end main with status 1 instead.
Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The test for a following argument means that an option given last without its value
        // matches no branch and is reported as an unknown argument.
        if (arg == "--scale" && i + 1 < argc) {
            options.scale = std::atof(argv[++i]);
        } else if (arg == "--repetitions" && i + 1 < argc) {
            options.repetitions = std::atoi(argv[++i]);
        } else if (arg == "--files" && i + 1 < argc) {
            options.filesFolder = argv[++i];
            if (options.filesFolder == "-")
                options.filesFolder.clear();
        } else if (arg == "--no-threads") {
            options.threads = false;
        } else if (arg == "--profile" && i + 2 < argc) {
            options.profileMeasure = argv[++i];
            options.profileInput = argv[++i];
        } else if (arg == "--memory" && i + 2 < argc) {
            options.memorySide = argv[++i];
            options.memoryInput = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::printf(
                "Usage: tessel_bench [--scale F] [--repetitions N] [--files DIR] [--no-threads]\n"
                "                    [--profile MEASURE INPUT] [--memory SIDE INPUT]\n"
                "  --scale F        multiply every generated input's size by F (default 1)\n"
                "  --repetitions N  timed runs per measure, median reported (default 5)\n"
                "  --files DIR      also measure the real documents found in DIR: ns_att_test.xml,\n"
                "                   recset.xml, nes96.xml, wordnet_glossary-20010201.rdf\n"
                "                   (expat's testdata/largefiles), named ns_att_test, recset,\n"
                "                   nes96 and wordnet\n"
                "  --no-threads     leave out the eight-thread measure\n"
                "  --profile MEASURE INPUT\n"
                "                   run one side of one measure alone (load, load-file, walk, loaded, write,\n"
                "                   stream, reader, threads for tesselxml; expat, libxml2-load,\n"
                "                   libxml2-write, pugixml-load, pugixml-write) on one input (records, text, wide,\n"
                "                   namespaced, map, svg, small or a real document's name), N times,\n"
                "                   for a profiler\n"
                "  --memory tessel|libxml2|pugixml INPUT\n"
                "                   load INPUT once in this process and print the MB the load\n"
                "                   added to the resident set\n");
            std::exit(0);
        } else {
            std::fprintf(stderr, "tessel_bench: unknown argument '%s'; try --help\n", arg.c_str());
            std::exit(2);
        }
    }
    // atof and atoi return 0 for text that is not a number, so this check also catches values such
    // as "--scale abc". It also keeps the divisions by repetitions elsewhere from dividing by
    // zero.
    if (options.scale <= 0 || options.repetitions < 1) {
        std::fprintf(stderr, "tessel_bench: --scale must be positive, --repetitions at least 1\n");
        std::exit(2);
    }
    return options;
}

// The real documents measured when their folder is given, with the names the tables give them;
// those missing are left out.
const struct {
    const char* file;
    // The name is what --profile and --memory accept for this document, and what memoryAfterLoad
    // passes to its child.
    const char* name;
} kRealFiles[] = {{"ns_att_test.xml", "ns_att_test"},
                  {"recset.xml", "recset"},
                  {"nes96.xml", "nes96"},
                  {"wordnet_glossary-20010201.rdf", "wordnet"}};

std::string readFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw std::runtime_error("cannot open " + path);
    std::string text;
    char buffer[1 << 16];
    std::size_t n;
    // Reads up to 65536 bytes at a time until fread returns nothing, so the size need not be known
    // beforehand. Binary mode and append with a length keep every byte as it is in the file.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

// A path that does not exist makes stat fail and gives false, which is how makeInputs passes over
// missing documents without an error. Folders and devices are turned down too.
bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The named input only (empty name: all of them), made or read.
std::vector<Input> makeInputs(const Options& options, const std::string& only) {
    // "records" has to stay first: main takes the first input as the text for the tag-name walk
    // and the thread measure.
    const struct {
        const char* name;
        std::string (*make)(double scale);
        std::size_t copies;
    } makers[] = {
        {"records", recordsDocument, 1}, {"text", textDocument, 1},
        {"namespaced", namespacedDocument, 1}, {"wide", wideDocument, 1},
        {"map", mapDocument, 1}, {"svg", svgDocument, 1},
        {"small", smallDocument, kSmallCopies},
    };
    std::vector<Input> inputs;
    // Only the input asked for is generated. In a --memory process this also keeps the other
    // documents from being built and freed before the first reading, which would leave memory for
    // the load to reuse.
    for (const auto& maker : makers)
        if (only.empty() || only == maker.name)
            inputs.push_back({maker.name, maker.make(options.scale), maker.copies});
    if (!options.filesFolder.empty())
        for (const auto& real : kRealFiles) {
            const std::string path = options.filesFolder + "/" + real.file;
            if ((only.empty() || only == real.name) && isFile(path))
                inputs.push_back({real.name, readFile(path), 1});
        }
    // An unknown name throws, and an empty name always yields the generated inputs, so the result
    // is never empty and main may call front on it.
    if (!only.empty() && inputs.empty())
        throw std::runtime_error("no input named " + only);
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    // libxml2's global state is set up once, on the main thread and before any measuring. In a
    // --memory process it is therefore already part of the first reading.
    xmlInitParser();
    std::uintptr_t sink = 0;
    try {
        if (!options.profileMeasure.empty())
            return profileOne(options, makeInputs(options, options.profileInput).front());
        if (!options.memorySide.empty())
            return measureMemory(options, makeInputs(options, options.memoryInput).front());
        // Progress goes to stderr, so stdout can be sent to a file and holds only the results.
        std::fprintf(stderr, "generating and reading inputs...\n");
        const std::vector<Input> inputs = makeInputs(options, "");
        // This refers into inputs, which is const and outlives every use of it below.
        const std::string& records = inputs.front().text;
        std::vector<InputResult> results;
        for (const Input& input : inputs) {
            std::fprintf(stderr, "measuring %s...\n", input.name.c_str());
            results.push_back(measureInput(input, options, sink));
        }
        std::fprintf(stderr, "measuring list walks...\n");
        std::vector<WalkResult> walks;
        walks.push_back(measureChildWalk(options, sink));
        walks.push_back(measureTagNameWalk(records, options, sink));
        ThreadResult threads;
        if (options.threads) {
            std::fprintf(stderr, "measuring threads...\n");
            threads = measureThreads(records, options);
        }
        // The null pointer is how --no-threads reaches the tables. The ThreadResult itself exists
        // either way, with zeros in it.
        printResults(results, walks, options.threads ? &threads : nullptr, options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessel_bench: %s\n", error.what());
        return 1;
    }
    // Releases libxml2's global state, so it must come after the last libxml2 call. All documents
    // have been freed by the measures that loaded them.
    xmlCleanupParser();
    return sink == 1 ? 3 : 0;  // keeps the walks' reads from being optimised away
}
