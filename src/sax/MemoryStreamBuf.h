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

}  // namespace Tessel::XML
