// export/MemoryStream.h
#pragma once

#include <cstring>
#include <istream>

#include "sax/MemoryStreamBuf.h"

namespace Tessel::XML::exports {

// An input stream over bytes that stay in place for its whole life, read without a copy.
class MemoryStream : public std::istream {
public:
    MemoryStream(const char* data, std::size_t size) : std::istream(nullptr), m_buffer(data, size) {
        rdbuf(&m_buffer);
    }

private:
    SpanStreamBuf m_buffer;
};

// An input stream over a NUL-terminated text that stays in place for its whole life, read
// without a copy. The end is found a segment at a time just before the segment is read, so the
// bytes are still in the cache when the parser gets them, rather than in one pass beforehand.
class TextStream : public std::istream {
public:
    explicit TextStream(const char* text) : std::istream(nullptr), m_buffer(text) {
        rdbuf(&m_buffer);
    }

private:
    class Buffer : public MemoryStreamBuf {
    public:
        explicit Buffer(const char* text) : m_rest(text) {}

        std::size_t take(const char*& data, std::size_t max) override {
            // What an earlier read left in the get area comes first; the text is one piece, so
            // the rest follows on directly.
            if (gptr() < egptr()) {
                m_rest = gptr();
                setg(nullptr, nullptr, nullptr);
            }
            const std::size_t length = strnlen(m_rest, max);
            data = m_rest;
            m_rest += length;
            return length;
        }

    protected:
        int_type underflow() override {
            if (gptr() < egptr())
                return traits_type::to_int_type(*gptr());
            const std::size_t length = strnlen(m_rest, kSegment);  // stops at the NUL
            if (length == 0)
                return traits_type::eof();
            char* begin = const_cast<char*>(m_rest);  // a get area is only read
            setg(begin, begin, begin + length);
            m_rest += length;
            return traits_type::to_int_type(*gptr());
        }

    private:
        static constexpr std::size_t kSegment = 16384;
        const char* m_rest;
    };
    Buffer m_buffer;
};

}  // namespace Tessel::XML::exports
