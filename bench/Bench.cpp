// bench/Bench.cpp
// Loading, writing, streaming and list walks of tesselxml beside raw expat and libxml2, on
// generated inputs, all in one run. Prints medians and ratios, then the targets met or missed.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <expat.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "Breakdown.h"
#include "Inputs.h"
#include "tesselxml.h"

using namespace Tessel::Bench;

namespace {

// Generated documents hold a handful of distinct names; the pool is allocated whole.
constexpr int kNamePool = 1024;
constexpr std::size_t kChunk = 4096;
// A walk that is still running after this long is stopped and reported as such.
constexpr double kWalkBudgetMs = 20000;

struct Options {
    double scale = 1.0;
    int repetitions = 5;
    std::string profileMeasure;  // with --profile: only this tesselxml measure, for a profiler
    std::string profileInput;
    std::string memorySide;  // with --memory: one load in this fresh process, its growth printed
    std::string memoryInput;
};

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// Each body once untimed to warm caches and the allocator, then rounds of every body in turn;
// the median time of each body.
std::vector<double> interleavedMedians(int repetitions,
                                       const std::vector<std::function<void()>>& bodies) {
    for (const auto& body : bodies)
        body();
    std::vector<std::vector<double>> times(bodies.size());
    for (int round = 0; round < repetitions; ++round) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Clock::time_point start = Clock::now();
            bodies[i]();
            times[i].push_back(millisecondsSince(start));
        }
    }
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
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    if (read != 2)
        throw std::runtime_error("cannot read /proc/self/statm");
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The memory one load adds, measured by a fresh copy of this program: in this process either
// library would reuse memory that earlier rounds freed and look smaller than it is.
double memoryAfterLoad(const char* side, const char* input, double scale) {
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("cannot make a pipe");
    const std::string scaleText = std::to_string(scale);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot start a process");
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl("/proc/self/exe", "tessel_bench", "--memory", side, input, "--scale",
              scaleText.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char text[64] = {};
    std::size_t got = 0;
    ssize_t n;
    while (got + 1 < sizeof text && (n = read(fds[0], text + got, sizeof text - 1 - got)) > 0)
        got += static_cast<std::size_t>(n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got == 0)
        throw std::runtime_error(std::string("the memory measure of ") + side + " failed");
    return std::atof(text);
}

// --- raw expat: empty handlers, the input in 4096-byte chunks ------------------------------------

void XMLCALL expatStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL expatEnd(void*, const XML_Char*) {}
void XMLCALL expatText(void*, const XML_Char*, int) {}
void XMLCALL expatPI(void*, const XML_Char*, const XML_Char*) {}
void XMLCALL expatComment(void*, const XML_Char*) {}
void XMLCALL expatCdata(void*) {}
void XMLCALL expatNsStart(void*, const XML_Char*, const XML_Char*) {}
void XMLCALL expatNsEnd(void*, const XML_Char*) {}

// Namespace processing on, as the library's loader and streaming functions have it.
void expatParse(const std::string& text) {
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\t');
    XML_SetElementHandler(parser, expatStart, expatEnd);
    XML_SetCharacterDataHandler(parser, expatText);
    XML_SetProcessingInstructionHandler(parser, expatPI);
    XML_SetCommentHandler(parser, expatComment);
    XML_SetCdataSectionHandler(parser, expatCdata, expatCdata);
    XML_SetNamespaceDeclHandler(parser, expatNsStart, expatNsEnd);
    bool ok = true;
    for (std::size_t at = 0; ok && at < text.size(); at += kChunk) {
        const std::size_t length = std::min(kChunk, text.size() - at);
        ok = XML_Parse(parser, text.data() + at, static_cast<int>(length), 0) != XML_STATUS_ERROR;
    }
    ok = ok && XML_Parse(parser, nullptr, 0, 1) != XML_STATUS_ERROR;
    XML_ParserFree(parser);
    if (!ok)
        throw std::runtime_error("expat refused a generated input");
}

// --- tesselxml's streaming callbacks, all doing nothing ---------------------------------------

using Text = const char*;
void noop0(void*) {}
void noop1(void*, Text) {}
void noop2(void*, Text, Text) {}
void noop3(void*, Text, Text, Text) {}
void noop4(void*, Text, Text, Text, Text) {}

const CSAXCallbackTable kNoopTable = {
    noop2, noop3, noop4, noop0, noop0, noop1, noop3, noop1, noop1, noop1, noop2, noop1,
    noop1, noop1, noop3, noop0, noop1, noop1, noop0, noop0, noop1, noop2, noop1,
};

// --- libxml2 ----------------------------------------------------------------------------------

xmlDocPtr libxmlLoad(const std::string& text) {
    xmlDocPtr doc =
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_HUGE);
    if (doc == nullptr)
        throw std::runtime_error("libxml2 refused a generated input");
    return doc;
}

void* tesselLoad(const std::string& text) {
    void* doc = CreateDocument2(text.c_str(), kNamePool);
    if (doc == nullptr)
        throw std::runtime_error("tesselxml refused a generated input");
    return doc;
}

// --- results ----------------------------------------------------------------------------------

struct InputResult {
    std::string name;
    double megabytes = 0;
    double loadTessel = 0, loadExpat = 0, loadLibxml = 0;
    double writeTessel = 0, writeLibxml = 0;
    std::size_t writtenTessel = 0, writtenLibxml = 0;
    double streamTessel = 0, streamExpat = 0;
    double memoryTessel = 0, memoryLibxml = 0;  // MB held after loading
    double reader = 0, build = 0, destroy = 0;  // the load taken apart
};

struct WalkResult {
    std::string name;
    std::size_t count = 0;
    double buildTessel = -1, buildLibxml = -1;  // -1: not measured for this walk
    double walkTessel = 0, walkLibxml = 0;
    bool tesselStopped = false;
    std::size_t tesselReached = 0;
};

InputResult measureInput(const std::string& name, const std::string& text, const Options& options) {
    InputResult r;
    r.name = name;
    r.megabytes = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    const int reps = options.repetitions;

    // The contenders run in turns, so a change in the machine's load falls on all of them.
    std::vector<double> build, destroy;
    bool warm = false;
    const std::vector<double> load = interleavedMedians(
        reps,
        {[&] { release(tesselLoad(text)); }, [&] { expatParse(text); },
         [&] { xmlFreeDoc(libxmlLoad(text)); }, [&] { readWithEmptyHandlers(text); },
         [&] {
             const Clock::time_point start = Clock::now();
             void* doc = tesselLoad(text);
             const Clock::time_point built = Clock::now();
             release(doc);
             if (warm) {
                 build.push_back(std::chrono::duration<double, std::milli>(built - start).count());
                 destroy.push_back(millisecondsSince(built));
             }
             warm = true;
         }});
    r.loadTessel = load[0];
    r.loadExpat = load[1];
    r.loadLibxml = load[2];
    r.reader = load[3];
    r.build = median(build);
    r.destroy = median(destroy);

    {
        void* doc = tesselLoad(text);
        void* writer = CreateDOMWriter();
        xmlDocPtr xdoc = libxmlLoad(text);
        const std::vector<double> write = interleavedMedians(
            reps, {[&] {
                       const char* out = writeNode(writer, doc);
                       if (out == nullptr)
                           throw std::runtime_error("tesselxml could not write a loaded input");
                       r.writtenTessel = std::strlen(out);
                   },
                   [&] {
                       xmlChar* out = nullptr;
                       int size = 0;
                       xmlDocDumpMemory(xdoc, &out, &size);
                       r.writtenLibxml = static_cast<std::size_t>(size);
                       xmlFree(out);
                   }});
        r.writeTessel = write[0];
        r.writeLibxml = write[1];
        xmlFreeDoc(xdoc);
        DestroyDOMWriter(writer);
        release(doc);
    }

    CSAXCallbacks callbacks{&kNoopTable};
    const std::vector<double> stream = interleavedMedians(
        reps, {[&] {
                   if (!XMLStringToSAX(text.c_str(), &callbacks))
                       throw std::runtime_error("tesselxml could not stream a generated input");
               },
               [&] {
                   expatParse(text);
               }});
    r.streamTessel = stream[0];
    r.streamExpat = stream[1];

    r.memoryTessel = memoryAfterLoad("tessel", name.c_str(), options.scale);
    r.memoryLibxml = memoryAfterLoad("libxml2", name.c_str(), options.scale);
    return r;
}

// The host's loop: the length asked at every step, as a for statement over a list does.
// Stops when the budget is spent, so a slow list cannot hold the whole run.
double walkList(void* list, WalkResult& r, std::uintptr_t& sink) {
    const Clock::time_point start = Clock::now();
    std::size_t i = 0;
    for (; static_cast<int>(i) < getLength2(list); ++i) {
        sink ^= reinterpret_cast<std::uintptr_t>(item(list, static_cast<int>(i)));
        if ((i & 1023) == 1023 && millisecondsSince(start) > kWalkBudgetMs) {
            r.tesselStopped = true;
            break;
        }
    }
    r.tesselReached = i;
    return millisecondsSince(start);
}

WalkResult measureChildWalk(const Options& options, std::uintptr_t& sink) {
    WalkResult r;
    r.name = "children of one element";
    r.count = scaled(kWideChildren, options.scale);

    void* doc = tesselLoad("<r/>");
    void* root = getDocumentElement(doc);
    Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < r.count; ++i) {
        void* child = createElement(doc, "c");
        appendChild(root, child);
        release(child);  // the parent holds its own reference
    }
    r.buildTessel = millisecondsSince(start);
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
        if (node->children != nullptr && node->type == XML_ELEMENT_NODE) {
            node = node->children;
            continue;
        }
        while (node != nullptr && node->next == nullptr)
            node = node->parent == root->parent ? nullptr : node->parent;
        if (node != nullptr)
            node = node->next;
    }
    return found;
}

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

void printResults(const std::vector<InputResult>& inputs, const std::vector<WalkResult>& walks,
                  const Options& options) {
    std::printf(
        "\ntesselxml %s benchmark: median of %d interleaved rounds after one warm-up, scale %g\n",
        TESSEL_BENCH_VERSION, options.repetitions, options.scale);
    std::printf("expat %s (namespace processing, empty handlers, 4096-byte chunks); libxml2 %s\n",
                XML_ExpatVersion(), LIBXML_DOTTED_VERSION);
    std::printf("memory after load: what one load adds to the resident set of a fresh process\n\n");

    std::printf("%-12s %7s | %-36s | %-26s | %-21s | %-22s\n", "", "", "load from memory, ms",
                "write to a string, ms", "stream no-op, ms", "memory after load, MB");
    std::printf("%-12s %7s | %7s %7s %7s %5s %6s | %7s %7s %10s | %7s %7s %5s | %7s %7s %6s\n",
                "input", "MB", "tessel", "expat", "libxml2", "/exp", "/lxml", "tessel", "libxml2",
                "/lxml", "tessel", "expat", "/exp", "tessel", "libxml2", "/lxml");
    for (const InputResult& r : inputs) {
        std::printf("%-12s %7.1f | %7.1f %7.1f %7.1f %5.2f %6.2f | %7.1f %7.1f %10.2f | "
                    "%7.1f %7.1f %5.2f | %7.1f %7.1f %6.2f\n",
                    r.name.c_str(), r.megabytes, r.loadTessel, r.loadExpat, r.loadLibxml,
                    r.loadTessel / r.loadExpat, r.loadTessel / r.loadLibxml, r.writeTessel,
                    r.writeLibxml, r.writeTessel / r.writeLibxml, r.streamTessel, r.streamExpat,
                    r.streamTessel / r.streamExpat, r.memoryTessel, r.memoryLibxml,
                    r.memoryTessel / r.memoryLibxml);
    }

    std::printf("\nWhere tesselxml's load goes, ms: expat alone; the library's SAX2 reader with "
                "empty handlers (expat included);\nCreateDocument2 alone (reader and tree "
                "building); release of the document\n");
    std::printf("%-12s %9s %9s %9s %9s | %9s %9s %9s\n", "input", "expat", "reader", "build",
                "release", "reader-", "build-", "release");
    std::printf("%-12s %9s %9s %9s %9s | %9s %9s %9s\n", "", "", "", "", "", "expat", "reader",
                "/expat");
    for (const InputResult& r : inputs)
        std::printf("%-12s %9.1f %9.1f %9.1f %9.1f | %9.1f %9.1f %9.2f\n", r.name.c_str(),
                    r.loadExpat, r.reader, r.build, r.destroy, r.reader - r.loadExpat,
                    r.build - r.reader, r.destroy / r.loadExpat);

    std::printf("\n%-26s %9s | %-28s | %-28s\n", "list walk", "nodes",
                "build through the exports, ms", "walk with item, ms");
    std::printf("%-26s %9s | %9s %9s %8s | %9s %9s %8s\n", "", "", "tessel", "libxml2", "/lxml",
                "tessel", "libxml2", "/lxml");
    for (const WalkResult& w : walks) {
        char build[64] = "";
        if (w.buildTessel >= 0)
            std::snprintf(build, sizeof build, "%9.1f %9.1f %8.2f", w.buildTessel, w.buildLibxml,
                          w.buildTessel / w.buildLibxml);
        else
            std::snprintf(build, sizeof build, "%9s %9s %8s", "-", "-", "-");
        char walk[96];
        if (w.tesselStopped)
            std::snprintf(walk, sizeof walk, "stopped after %.0f ms at item %zu of %zu",
                          w.walkTessel, w.tesselReached, w.count);
        else
            std::snprintf(walk, sizeof walk, "%9.1f %9.1f %8.1f", w.walkTessel, w.walkLibxml,
                          w.walkTessel / w.walkLibxml);
        std::printf("%-26s %9zu | %s | %s\n", w.name.c_str(), w.count, build, walk);
    }

    std::printf("\nTargets\n");
    for (const InputResult& r : inputs) {
        if (r.name == "records")
            std::printf("  %-12s load within 2.5x raw expat: %.2fx  %s\n", r.name.c_str(),
                        r.loadTessel / r.loadExpat, verdict(r.loadTessel <= 2.5 * r.loadExpat));
    }
    for (const InputResult& r : inputs) {
        std::printf("  %-12s load faster than libxml2: %.2fx %s; write faster than libxml2: %.2fx "
                    "%s; stream within 1.3x expat: %.2fx %s; memory below libxml2: %.2fx %s\n",
                    r.name.c_str(), r.loadTessel / r.loadLibxml,
                    verdict(r.loadTessel < r.loadLibxml), r.writeTessel / r.writeLibxml,
                    verdict(r.writeTessel < r.writeLibxml), r.streamTessel / r.streamExpat,
                    verdict(r.streamTessel <= 1.3 * r.streamExpat), r.memoryTessel / r.memoryLibxml,
                    verdict(r.memoryTessel < r.memoryLibxml));
    }
    for (const InputResult& r : inputs)
        std::printf("  %-12s written: tesselxml %zu bytes, libxml2 %zu bytes\n", r.name.c_str(),
                    r.writtenTessel, r.writtenLibxml);
}

// One load in this fresh process; prints the MB it added to the resident set.
int measureMemory(const Options& options, const std::string& text) {
    const std::size_t before = residentBytes();
    void* tesselDoc = nullptr;
    xmlDocPtr libxmlDoc = nullptr;
    if (options.memorySide == "tessel")
        tesselDoc = tesselLoad(text);
    else if (options.memorySide == "libxml2")
        libxmlDoc = libxmlLoad(text);
    else
        throw std::runtime_error("no side named " + options.memorySide);
    std::printf("%.1f\n", static_cast<double>(residentBytes() - before) / (1024.0 * 1024.0));
    if (tesselDoc != nullptr)
        release(tesselDoc);
    if (libxmlDoc != nullptr)
        xmlFreeDoc(libxmlDoc);
    return 0;
}

int profileOne(const Options& options, const std::string& text) {
    const Clock::time_point start = Clock::now();
    if (options.profileMeasure == "load") {
        for (int i = 0; i < options.repetitions; ++i)
            release(tesselLoad(text));
    } else if (options.profileMeasure == "write") {
        void* doc = tesselLoad(text);
        void* writer = CreateDOMWriter();
        const Clock::time_point written = Clock::now();
        for (int i = 0; i < options.repetitions; ++i)
            if (writeNode(writer, doc) == nullptr)
                throw std::runtime_error("tesselxml could not write a loaded input");
        std::printf("write: %.1f ms per run\n", millisecondsSince(written) / options.repetitions);
        DestroyDOMWriter(writer);
        release(doc);
        return 0;
    } else if (options.profileMeasure == "stream") {
        CSAXCallbacks callbacks{&kNoopTable};
        for (int i = 0; i < options.repetitions; ++i)
            XMLStringToSAX(text.c_str(), &callbacks);
    } else if (options.profileMeasure == "reader") {
        for (int i = 0; i < options.repetitions; ++i)
            readWithEmptyHandlers(text);
    } else if (options.profileMeasure == "expat") {
        for (int i = 0; i < options.repetitions; ++i)
            expatParse(text);
    } else if (options.profileMeasure == "libxml2-load") {
        for (int i = 0; i < options.repetitions; ++i)
            xmlFreeDoc(libxmlLoad(text));
    } else if (options.profileMeasure == "libxml2-write") {
        xmlDocPtr doc = libxmlLoad(text);
        const Clock::time_point written = Clock::now();
        for (int i = 0; i < options.repetitions; ++i) {
            xmlChar* out = nullptr;
            int size = 0;
            xmlDocDumpMemory(doc, &out, &size);
            xmlFree(out);
        }
        std::printf("libxml2-write: %.1f ms per run\n",
                    millisecondsSince(written) / options.repetitions);
        xmlFreeDoc(doc);
        return 0;
    } else {
        throw std::runtime_error("no measure named " + options.profileMeasure);
    }
    std::printf("%s: %.1f ms per run\n", options.profileMeasure.c_str(),
                millisecondsSince(start) / options.repetitions);
    return 0;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--scale" && i + 1 < argc) {
            options.scale = std::atof(argv[++i]);
        } else if (arg == "--repetitions" && i + 1 < argc) {
            options.repetitions = std::atoi(argv[++i]);
        } else if (arg == "--profile" && i + 2 < argc) {
            options.profileMeasure = argv[++i];
            options.profileInput = argv[++i];
        } else if (arg == "--memory" && i + 2 < argc) {
            options.memorySide = argv[++i];
            options.memoryInput = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::printf(
                "Usage: tessel_bench [--scale F] [--repetitions N] [--profile MEASURE INPUT]\n"
                "  --scale F        multiply every input size by F (default 1)\n"
                "  --repetitions N  timed runs per measure, median reported (default 5)\n"
                "  --profile MEASURE INPUT\n"
                "                   run one side of one measure alone (load, write, stream, reader "
                "for\n"
                "                   tesselxml; expat, libxml2-load, libxml2-write)\n"
                "                   on one input (records, text, namespaced, wide), N times,\n"
                "                   for a profiler; prints nothing but the time\n"
                "  --memory tessel|libxml2 INPUT\n"
                "                   load INPUT once in this process and print the MB the load\n"
                "                   added to the resident set\n");
            std::exit(0);
        } else {
            std::fprintf(stderr, "tessel_bench: unknown argument '%s'; try --help\n", arg.c_str());
            std::exit(2);
        }
    }
    if (options.scale <= 0 || options.repetitions < 1) {
        std::fprintf(stderr, "tessel_bench: --scale must be positive, --repetitions at least 1\n");
        std::exit(2);
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    xmlInitParser();
    std::uintptr_t sink = 0;
    try {
        const struct {
            const char* name;
            std::string (*make)(double scale);
        } makers[] = {
            {"records", recordsDocument},
            {"text", textDocument},
            {"namespaced", namespacedDocument},
            {"wide", wideDocument},
        };
        if (!options.profileMeasure.empty()) {
            for (const auto& maker : makers)
                if (options.profileInput == maker.name)
                    return profileOne(options, maker.make(options.scale));
            throw std::runtime_error("no input named " + options.profileInput);
        }
        if (!options.memorySide.empty()) {
            for (const auto& maker : makers)
                if (options.memoryInput == maker.name)
                    return measureMemory(options, maker.make(options.scale));
            throw std::runtime_error("no input named " + options.memoryInput);
        }
        std::fprintf(stderr, "generating inputs...\n");
        struct Input {
            const char* name;
            std::string text;
        };
        std::vector<Input> inputs;
        for (const auto& maker : makers)
            inputs.push_back({maker.name, maker.make(options.scale)});
        const std::string& records = inputs.front().text;
        std::vector<InputResult> results;
        for (const auto& input : inputs) {
            std::fprintf(stderr, "measuring %s...\n", input.name);
            results.push_back(measureInput(input.name, input.text, options));
        }
        std::fprintf(stderr, "measuring list walks...\n");
        std::vector<WalkResult> walks;
        walks.push_back(measureChildWalk(options, sink));
        walks.push_back(measureTagNameWalk(records, options, sink));
        printResults(results, walks, options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessel_bench: %s\n", error.what());
        return 1;
    }
    xmlCleanupParser();
    return sink == 1 ? 3 : 0;  // keeps the walks' reads from being optimised away
}
