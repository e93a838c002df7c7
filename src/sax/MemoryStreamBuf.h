// sax/MemoryStreamBuf.h
#pragma once

#include <cstddef>
#include <streambuf>

namespace Tessel::XML {

// A stream buffer over bytes that are already in memory and can be handed out where they lie,
// so that a parse takes its chunks without first copying them into a buffer of its own.
class MemoryStreamBuf : public std::streambuf {
public:
    // Up to max bytes from where reading stands, in place, and moves past them; 0 at the end.
    // Hands out the same bytes, in the same amounts, as reading max at a time would.
    virtual std::size_t take(const char*& data, std::size_t max) = 0;
};

// The buffer over one fixed run of bytes that outlives it.
class SpanStreamBuf : public MemoryStreamBuf {
public:
    SpanStreamBuf(const char* data, std::size_t size) {
        char* begin = const_cast<char*>(data);  // a get area is only read
        setg(begin, begin, begin + size);
    }
    std::size_t take(const char*& data, std::size_t max) override {
        const auto left = static_cast<std::size_t>(egptr() - gptr());
        const std::size_t length = left < max ? left : max;
        data = gptr();
        gbump(static_cast<int>(length));
        return length;
    }
};

}  // namespace Tessel::XML
