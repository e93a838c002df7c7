// Measures the peak memory of one library road on one document, as a host sees it.
//   memory_probe generate <megabytes> <file>   writes a document of about that size
//   memory_probe load <file>                   CreateDocument, then release
//   memory_probe write <file> <out>            CreateDocument, writeNode2, then release
//   memory_probe stream <file>                 XMLFileToSAX with callbacks that keep nothing
// Prints "phase peak-rss-kib current-rss-kib" lines; the peak is the process's high-water mark,
// the current figure after release is taken once the allocator has handed free pages back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "tesselxml.h"

namespace {

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long currentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void report(const char* phase) { std::printf("%s %ld %ld\n", phase, peakKiB(), currentKiB()); }

// Groups of items with attributes, text with references, a comment now and then and some
// CDATA: the mix of nodes a data file has.
int generate(long megabytes, const char* path) {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return 1;
    const long target = megabytes * 1024 * 1024;
    long written = std::fprintf(out, "<?xml version='1.0'?>\n<catalog xmlns:x='urn:x'>\n");
    for (long group = 0; written < target; ++group) {
        written += std::fprintf(out, "  <group n='%ld'>\n", group);
        for (int i = 0; i < 10; ++i) {
            written += std::fprintf(out,
                                    "    <x:item id='%ld-%d' kind='k%d'>text of item %d &amp; "
                                    "more</x:item>\n",
                                    group, i, i % 7, i);
        }
        if (group % 16 == 0)
            written +=
                std::fprintf(out, "    <!-- group %ld --><![CDATA[raw <%ld>]]>\n", group, group);
        written += std::fprintf(out, "  </group>\n");
    }
    std::fprintf(out, "</catalog>\n");
    return std::fclose(out) == 0 ? 0 : 1;
}

struct Sink {
    CSAXCallbacks base;
    long events;
};

void count0(void* o) { ++static_cast<Sink*>(o)->events; }
void count1(void* o, const char*) { ++static_cast<Sink*>(o)->events; }
void count2(void* o, const char*, const char*) { ++static_cast<Sink*>(o)->events; }
void count3(void* o, const char*, const char*, const char*) { ++static_cast<Sink*>(o)->events; }
void count4(void* o, const char*, const char*, const char*, const char*) {
    ++static_cast<Sink*>(o)->events;
}

const CSAXCallbackTable kSink = {count2, count3, count4, count0, count0, count1, count3, count1,
                                 count1, count1, count2, count1, count1, count1, count3, count0,
                                 count1, count1, count0, count0, count1, count2, count1};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "generate") == 0)
        return generate(std::atol(argv[2]), argv[3]);
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    report("start");
    if (mode == "stream") {
        Sink sink{{&kSink}, 0};
        const bool ok = XMLFileToSAX(argv[2], &sink) == 1;
        report("streamed");
        std::printf("events %ld\n", sink.events);
        return ok ? 0 : 1;
    }
    void* document = CreateDocument(argv[2], 4096);
    if (document == nullptr)
        return 1;
    report("loaded");
    if (mode == "write") {
        if (argc < 4)
            return 2;
        void* writer = CreateDOMWriter();
        const bool ok = writeNode2(writer, argv[3], document) == 1;
        DestroyDOMWriter(writer);
        report("written");
        if (!ok)
            return 1;
    }
    release(document);
    // Freed memory stays with the allocator until trimmed; trimming shows it was all freed.
    malloc_trim(0);
    report("released");
    return 0;
}
