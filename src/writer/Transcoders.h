// writer/Transcoders.h
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sax/UTF8Decoder.h"
#include "writer/CXMLWriter2.h"

namespace Tessel::XML {

// The five output transcoders of the writer, one per pair of tree and output encoding. The
// UTF-8 decoding kinds keep their decoder state for their whole life, so a sequence cut between
// two texts is completed by the next one. The writer hands them only characters that are
// well-formed and that the output encoding holds; what they make of others is their own rule.

// Any encoding into itself: every byte unchanged.
class NilTranscoder : public CXMLWriter2::Transcoder {
public:
    void transcode(std::uint32_t unit, std::string& out) override;
    void transcodeRun(const char* data, std::size_t length, std::string& out) override;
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

// The output encodings the writer knows by name. XML matches encoding names without regard to
// case; the empty name declares none, which a reader takes as UTF-8.
enum class OutputEncoding { UTF8, UTF16, ISO88591, Other };
OutputEncoding outputEncodingOf(const std::string& name);

// The writer's choice for the output encoding and the tree's. Every other name gets the bytes
// unchanged: the writer lets only ASCII through to it.
std::unique_ptr<CXMLWriter2::Transcoder> makeTranscoder(const std::string& encoding,
                                                        bool treeIsISO88591);

}  // namespace Tessel::XML
