// writer/Transcoders.h
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "writer/CXMLWriter2.h"

namespace Tessel::XML {

// The five output transcoders of the writer, one per pair of tree and output encoding. The
// UTF-8 decoding kinds keep their decoder state for their whole life, so a sequence cut between
// two texts is completed by the next one.

// Any encoding into itself: every byte unchanged.
class NilTranscoder : public CXMLWriter2::Transcoder {
public:
    void transcode(std::uint32_t unit, std::string& out) override;
    void transcodeRun(const char* data, std::size_t length, std::string& out) override;
};

// The writer's UTF-8 decoder: leads from 0xC0 (0xFE and 0xFF taking five continuation bytes),
// no shortest-form check. A lead or an ASCII byte abandons an unfinished sequence; continuation
// bytes with no open sequence give nothing until the next lead or ASCII byte.
struct UTF8Decoder {
    // The code point of a sequence of two or more bytes that assembled a value below 0x80: an
    // over-long form of an ASCII byte, which would slip markup or a control byte past escaping.
    static constexpr std::uint32_t kOverlong = 0xFFFFFFFFu;

    // Returns true when byte completes a character, stored in character.
    bool decode(std::uint8_t byte, std::uint32_t& character);

    std::int32_t bits = 0;
    std::int32_t remaining = 0;
};

// UTF-8 into UTF-16, most significant byte first. A code point above U+FFFF becomes a surrogate
// pair, high then low; one above U+10FFFF, or an over-long ASCII form, becomes U+FFFD.
class UTF8toUTF16Transcoder : public CXMLWriter2::Transcoder {
public:
    void transcode(std::uint32_t unit, std::string& out) override;
    void transcodeRun(const char* data, std::size_t length, std::string& out) override;

private:
    UTF8Decoder m_decoder;
};

// UTF-8 into ISO-8859-1: a code point above U+00FF, or an over-long ASCII form, becomes "?".
class UTF8toISO88591Transcoder : public CXMLWriter2::Transcoder {
public:
    void transcode(std::uint32_t unit, std::string& out) override;
    void transcodeRun(const char* data, std::size_t length, std::string& out) override;

private:
    UTF8Decoder m_decoder;
};

class ISO88591toUTF8Transcoder : public CXMLWriter2::Transcoder {
public:
    void transcode(std::uint32_t unit, std::string& out) override;
    void transcodeRun(const char* data, std::size_t length, std::string& out) override;
};

// Each byte as the UTF-16 unit 00 xx.
class ISO88591toUTF16Transcoder : public CXMLWriter2::Transcoder {
public:
    void transcode(std::uint32_t unit, std::string& out) override;
    void transcodeRun(const char* data, std::size_t length, std::string& out) override;
};

// The writer's choice: "UTF-16", "UTF-8" and "ISO-8859-1", compared exactly, with the tree's
// encoding; every other name, the empty one included, passes the bytes unchanged.
std::unique_ptr<CXMLWriter2::Transcoder> makeTranscoder(const std::string& encoding,
                                                        bool treeIsISO88591);

}  // namespace Tessel::XML
