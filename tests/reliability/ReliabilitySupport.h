// Helpers shared by the reliability tests, which reach the library through its C interface only.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "tesselxml.h"

namespace reliability {

// Null-safe view of a text result.
inline std::string str(const char* text) { return text == nullptr ? "<null>" : text; }

// One scratch directory per test program, so parallel test runs never share files; it goes
// with the program.
inline const std::string& scratchDirectory() {
    struct Scratch {
        std::string path;
        ~Scratch() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Scratch scratch{[] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tessel-reliability-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }()};
    return scratch.path;
}

inline std::string scratchFile(const std::string& name) { return scratchDirectory() + "/" + name; }

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small well-formed document on disk.
inline const char* fixtureFile() {
    static const std::string path = [] {
        const std::string p = scratchFile("fixture.xml");
        writeFile(p, "<r a='1'><e>t</e></r>");
        return p;
    }();
    return path.c_str();
}

// The export names, in table order, from the export list the build uses.
inline std::vector<std::string> exportNames() {
    std::ifstream in(TESSEL_EXPORT_TABLE);
    std::vector<std::string> names;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        const size_t first = line.find('\t');
        if (first == std::string::npos)
            continue;
        const size_t second = line.find('\t', first + 1);
        names.push_back(line.substr(first + 1, second - first - 1));
    }
    return names;
}

// A callback object whose entries read their texts and keep nothing.
namespace detail {
inline void sink0(void*) {}
inline void sink1(void*, const char*) {}
inline void sink2(void*, const char*, const char*) {}
inline void sink3(void*, const char*, const char*, const char*) {}
inline void sink4(void*, const char*, const char*, const char*, const char*) {}
}  // namespace detail

inline void* silentCallbacks() {
    using namespace detail;
    static const CSAXCallbackTable table = {sink2, sink3, sink4, sink0, sink0, sink1, sink3, sink1,
                                            sink1, sink1, sink2, sink1, sink1, sink1, sink3, sink0,
                                            sink1, sink1, sink0, sink0, sink1, sink2, sink1};
    static CSAXCallbacks callbacks{&table};
    return &callbacks;
}

}  // namespace reliability
