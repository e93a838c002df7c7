// Helpers shared by the fuzz targets: reading the input as a stream of choices, a private
// scratch directory for the files the library writes, and a loud failure for broken oracles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace Tessel::Fuzz {

// What the target was doing, printed with a failure: a step number and export, say.
inline std::string g_context;

// A broken invariant must stop the run the way a sanitizer report does, with a line that says
// which one.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "oracle failed: %s (%s)\n", what, g_context.c_str());
    std::fflush(stderr);
    std::abort();
}

#define TESSEL_FUZZ_CHECK(condition)                                                               \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::Tessel::Fuzz::fail(#condition);                                                      \
    } while (0)

// Consumes the input byte by byte; once it runs dry every read answers 0, so a program made of
// a short input still ends in a defined way.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }
    uint16_t word() {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | (byte() << 8));
    }
    // Up to maxLength raw bytes, stopping early at a zero byte (which it consumes).
    std::string text(size_t maxLength) {
        std::string out;
        while (out.size() < maxLength && !empty()) {
            const char c = static_cast<char>(m_data[m_pos++]);
            if (c == '\0')
                break;
            out.push_back(c);
        }
        return out;
    }
    // Everything left, cut at the first zero byte: that is all a C string can carry.
    std::string rest() {
        std::string out(reinterpret_cast<const char*>(m_data + m_pos), m_size - m_pos);
        m_pos = m_size;
        const size_t nul = out.find('\0');
        if (nul != std::string::npos)
            out.resize(nul);
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// One directory per fuzzing process, so parallel workers never share files.
// The name sits in a plain array: the clean-up at exit runs after static strings are gone.
inline const std::string& scratchDirectory() {
    static char pattern[4096];
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        if (tmp == nullptr || *tmp == '\0')
            tmp = "/tmp";
        const int length = std::snprintf(pattern, sizeof pattern, "%s/tessel-fuzz-XXXXXX", tmp);
        if (length < 0 || static_cast<size_t>(length) >= sizeof pattern)
            fail("TMPDIR too long");
        if (mkdtemp(pattern) == nullptr)
            fail("mkdtemp");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(pattern, ignored);
        });
        return std::string(pattern);
    }();
    return path;
}

inline std::string scratchFile(const char* name) { return scratchDirectory() + "/" + name; }

inline bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace Tessel::Fuzz
