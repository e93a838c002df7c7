// Helpers for the tests that drive the library through its C interface only.
#include "ExportTestSupport.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace exporttest {

namespace {

void log(void* self, const std::string& entry, std::initializer_list<const char*> args) {
    std::string line = entry;
    if (args.size() != 0) {
        line += '(';
        bool first = true;
        for (const char* arg : args) {
            if (!first)
                line += ',';
            line += arg == nullptr ? "<null>" : arg;
            first = false;
        }
        line += ')';
    }
    static_cast<Recorder*>(self)->events.push_back(line);
}

const CSAXCallbackTable kRecorderTable = {
    [](void* s, const char* a, const char* b) {
        log(s, "setDocumentLocator", {a, b});
    },
    [](void* s, const char* a, const char* b, const char* c) {
        log(s, "notationDecl", {a, b, c});
    },
    [](void* s, const char* a, const char* b, const char* c, const char* d) {
        log(s, "unparsedEntityDecl", {a, b, c, d});
    },
    [](void* s) { log(s, "startDocument", {}); },
    [](void* s) { log(s, "endDocument", {}); },
    [](void* s, const char* a) { log(s, "startElement", {a}); },
    [](void* s, const char* a, const char* b, const char* c) {
        log(s, "attribute", {a, b, c});
    },
    [](void* s, const char* a) { log(s, "endElement", {a}); },
    [](void* s, const char* a) { log(s, "characters", {a}); },
    [](void* s, const char* a) { log(s, "ignorableWhitespace", {a}); },
    [](void* s, const char* a, const char* b) {
        log(s, "processingInstruction", {a, b});
    },
    [](void* s, const char* a) { log(s, "warning", {a}); },
    [](void* s, const char* a) { log(s, "error", {a}); },
    [](void* s, const char* a) { log(s, "fatalError", {a}); },
    [](void* s, const char* a, const char* b, const char* c) {
        log(s, "startDTD", {a, b, c});
    },
    [](void* s) { log(s, "endDTD", {}); },
    [](void* s, const char* a) { log(s, "startEntity", {a}); },
    [](void* s, const char* a) { log(s, "endEntity", {a}); },
    [](void* s) { log(s, "startCDATA", {}); },
    [](void* s) { log(s, "endCDATA", {}); },
    [](void* s, const char* a) { log(s, "comment", {a}); },
    [](void* s, const char* a, const char* b) {
        log(s, "startPrefixMapping", {a, b});
    },
    [](void* s, const char* a) { log(s, "endPrefixMapping", {a}); },
};

}  // namespace

Recorder::Recorder() : table(&kRecorderTable) {}

Streamed streamString(const char* xml) {
    Recorder recorder;
    const bool result = XMLStringToSAX(xml, &recorder) != 0;
    return {result, recorder.events};
}

Streamed streamFile(const char* fileName) {
    Recorder recorder;
    const bool result = XMLFileToSAX(fileName, &recorder) != 0;
    return {result, recorder.events};
}

std::string dataFile(const std::string& name) {
    return std::string(TESSEL_TEST_DATA_DIR) + "/" + name;
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace exporttest
