// export/MemoryStream.h
#pragma once

#include <cstring>
#include <istream>
#include <streambuf>

namespace Tessel::XML::exports {

// An input stream over bytes that stay in place for its whole life, read without a copy.
class MemoryStream : public std::istream {
public:
    MemoryStream(const char* data, std::size_t size) : std::istream(nullptr), m_buffer(data, size) {
        rdbuf(&m_buffer);
    }
    explicit MemoryStream(const char* text) : MemoryStream(text, std::strlen(text)) {}

private:
    class Buffer : public std::streambuf {
    public:
        Buffer(const char* data, std::size_t size) {
            char* begin = const_cast<char*>(data);  // a get area is only read
            setg(begin, begin, begin + size);
        }
    };
    Buffer m_buffer;
};

}  // namespace Tessel::XML::exports
