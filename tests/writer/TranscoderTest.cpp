/*
 * Tests the converters between the source encoding and the output encoding on their own, without a
 * writer. The same input goes through the per-byte call and the whole-text call, which must agree.
 * Each run starts with a new converter from make(), since the UTF-8 ones remember an unfinished
 * sequence between calls. Further tests cover that memory, empty input, and the choice of
 * converter by encoding name.
 */
#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "writer/Transcoders.h"

using namespace Tessel::XML;

namespace {

enum class Kind { Nil, UTF8toUTF16, UTF8toISO, ISOtoUTF8, ISOtoUTF16 };

std::unique_ptr<CXMLWriter2::Transcoder> make(Kind kind) {
    switch (kind) {
    case Kind::Nil:
        return std::make_unique<NilTranscoder>();
    case Kind::UTF8toUTF16:
        return std::make_unique<UTF8toUTF16Transcoder>();
    case Kind::UTF8toISO:
        return std::make_unique<UTF8toISO88591Transcoder>();
    case Kind::ISOtoUTF8:
        return std::make_unique<ISO88591toUTF8Transcoder>();
    case Kind::ISOtoUTF16:
        return std::make_unique<ISO88591toUTF16Transcoder>();
    }
    // Reached only if kind holds a value outside the enumeration, as the switch handles all five.
    return nullptr;
}

std::string byteByByte(Kind kind, const std::string& input) {
    auto transcoder = make(kind);
    std::string out;
    // Where char is signed, a byte such as C3 is negative, so it is converted to unsigned char
    // before being passed on.
    for (const char c : input)
        transcoder->transcode(static_cast<unsigned char>(c), out);
    return out;
}

std::string asRun(Kind kind, const std::string& input) {
    auto transcoder = make(kind);
    std::string out;
    transcoder->transcodeString(input, out);
    return out;
}

struct ByteCase {
    const char* label;
    Kind kind;
    // Cases with zero bytes give the length explicitly, because a string built from a bare literal
    // would end at the first zero.
    std::string input;
    std::string output;
};

// Broken input is treated in two ways. Stray continuation bytes and cut-off sequences vanish
// without output. Complete sequences that cannot be delivered become one replacement, "?" in
// ISO-8859-1 or FF FD in UTF-16; F4 90 80 80 is 110000 hex, just past the last code point. An
// over-long form is kept if it yields é, as E0 83 A9 does with 3 * 64 + 41 = E9 hex, but replaced
// if it yields "<" or NUL. Literals are split where an "a" would otherwise be read as part of the
// hex escape.
const ByteCase kByteCases[] = {
    {"NilPassesEverything", Kind::Nil, std::string("\x00\x7F\x80\xC3\xFF", 5),
     std::string("\x00\x7F\x80\xC3\xFF", 5)},
    {"EAcuteToISO", Kind::UTF8toISO, "\xC3\xA9", "\xE9"},
    {"EAcuteToUTF16", Kind::UTF8toUTF16, "\xC3\xA9", std::string("\x00\xE9", 2)},
    {"EuroToISOIsQuestionMark", Kind::UTF8toISO, "\xE2\x82\xAC", "?"},
    {"EuroToUTF16", Kind::UTF8toUTF16, "\xE2\x82\xAC", "\x20\xAC"},
    {"ISOEAcuteToUTF8", Kind::ISOtoUTF8, "\xE9", "\xC3\xA9"},
    {"ISOEAcuteToUTF16", Kind::ISOtoUTF16, "\xE9", std::string("\x00\xE9", 2)},
    {"ISOHighBytesToUTF8", Kind::ISOtoUTF8, "a\x80\xFF", "a\xC2\x80\xC3\xBF"},
    {"AsciiToUTF16FromUTF8", Kind::UTF8toUTF16, "<a>",
     std::string("\x00<\x00"
                 "a\x00>",
                 6)},
    {"AsciiToUTF16FromISO", Kind::ISOtoUTF16, "<a>",
     std::string("\x00<\x00"
                 "a\x00>",
                 6)},
    {"LoneContinuationToISO", Kind::UTF8toISO,
     "\xA9"
     "a",
     "a"},
    {"LoneContinuationToUTF16", Kind::UTF8toUTF16,
     "\xA9"
     "a",
     std::string("\x00"
                 "a",
                 2)},
    {"StrayContinuationsUntilLead", Kind::UTF8toISO, "\xA9\xA9\xA9\xC3\xA9", "\xE9"},
    {"TruncatedToISO", Kind::UTF8toISO,
     "\xC3"
     "a",
     "a"},
    {"TruncatedToUTF16", Kind::UTF8toUTF16,
     "\xC3"
     "a",
     std::string("\x00"
                 "a",
                 2)},
    {"LeadAbandonsSequence", Kind::UTF8toUTF16, "\xE2\x82\xC3\xA9", std::string("\x00\xE9", 2)},
    {"SurrogatePairHighThenLow", Kind::UTF8toUTF16, "\xF0\x9F\x98\x80",
     std::string("\xD8\x3D\xDE\x00", 4)},
    {"LastCodePointAsPair", Kind::UTF8toUTF16, "\xF4\x8F\xBF\xBF", "\xDB\xFF\xDF\xFF"},
    {"BeyondUnicodeToUTF16", Kind::UTF8toUTF16, "\xF4\x90\x80\x80", "\xFF\xFD"},
    {"SixByteLeadFE", Kind::UTF8toISO,
     "\xFE\x80\x80\x80\x80\x80"
     "a",
     "?a"},
    {"FiveByteSequence", Kind::UTF8toUTF16, "\xF8\x88\x80\x80\x80", "\xFF\xFD"},
    {"AstralToISO", Kind::UTF8toISO, "\xF0\x9F\x98\x80", "?"},
    {"OverlongTwoByteCodePointKept", Kind::UTF8toISO, "\xE0\x83\xA9", "\xE9"},
    // An over-long "<" must not come out as markup.
    {"OverlongLessThanToISO", Kind::UTF8toISO, "\xC0\xBC", "?"},
    {"OverlongLessThanToUTF16", Kind::UTF8toUTF16, "\xC0\xBC", "\xFF\xFD"},
    {"OverlongNulToUTF16", Kind::UTF8toUTF16, "\xC0\x80", "\xFF\xFD"},
};

class TranscoderBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(TranscoderBytes, ByteByByteAndAsRun) {
    const ByteCase& c = GetParam();
    EXPECT_EQ(byteByByte(c.kind, c.input), c.output);
    EXPECT_EQ(asRun(c.kind, c.input), c.output);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TranscoderBytes, ::testing::ValuesIn(kByteCases),
                         [](const auto& c) { return std::string(c.param.label); });

TEST(TranscoderState, SequenceCutBetweenTextsIsCompleted) {
    for (Kind kind : {Kind::UTF8toUTF16, Kind::UTF8toISO}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto transcoder = make(kind);
        std::string out;
        // The text stops after two of the three bytes of the euro sign. The converter must hold
        // them until AC arrives; the joined output is then "x?" for ISO-8859-1 and 00 78 20 AC for
        // UTF-16.
        transcoder->transcodeString("x\xE2\x82", out);
        transcoder->transcodeString("\xAC", out);
        std::string whole;
        make(kind)->transcodeString("x\xE2\x82\xAC", whole);
        EXPECT_EQ(out, whole);
    }
}

TEST(TranscoderState, LongRunOfStrayContinuationBytesStaysQuiet) {
    UTF8toISO88591Transcoder transcoder;
    std::string out;
    // None of these bytes belongs to a sequence, so they yield nothing, and however many arrive
    // they must not disturb the decoding of the é that follows.
    transcoder.transcodeString(std::string(100000, '\x80'), out);
    transcoder.transcodeString("\xC3\xA9"
                               "b",
                               out);
    EXPECT_EQ(out, "\xE9"
                   "b");
}

TEST(TranscodeString, EmptyTextAppendsNothingAndKeepsContent) {
    for (Kind kind :
         {Kind::Nil, Kind::UTF8toUTF16, Kind::UTF8toISO, Kind::ISOtoUTF8, Kind::ISOtoUTF16}) {
        // Starting with content shows that the call appends to out and does not clear it.
        std::string out = "kept";
        make(kind)->transcodeString("", out);
        EXPECT_EQ(out, "kept");
    }
}

// Every byte value, in and around sequences: the run loops must give exactly what the
// per-byte operation gives.
TEST(TranscodeString, RunMatchesByteByByteForAllBytes) {
    std::string input;
    for (int lead = 0; lead < 256; ++lead) {
        input.push_back(static_cast<char>(lead));
        // Five continuation bytes are enough to complete even a six-byte sequence. Shorter ones
        // leave strays behind: after E2 the bytes 80 BF finish the character and 91 82 A0 are left
        // over. The z then ends whatever is still incomplete.
        input.append("\x80\xBF\x91\x82\xA0"
                     "z");
    }
    for (Kind kind :
         {Kind::Nil, Kind::UTF8toUTF16, Kind::UTF8toISO, Kind::ISOtoUTF8, Kind::ISOtoUTF16}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(asRun(kind, input), byteByByte(kind, input));
    }
}

struct ChoiceCase {
    const char* encoding;
    bool iso;
    // A reference is enough, since type_info objects last until the program ends.
    const std::type_info& type;
};

TEST(TranscoderChoice, ByEncodingNameInAnyCaseAndTreeEncoding) {
    // The whole name has to match, ignoring case: a trailing space or the suffix LE makes it
    // unknown. Unknown names get NilTranscoder whatever the source encoding, as do pairs where
    // source and output are the same.
    const ChoiceCase cases[] = {
        {"UTF-16", false, typeid(UTF8toUTF16Transcoder)},
        {"UTF-16", true, typeid(ISO88591toUTF16Transcoder)},
        {"UTF-8", false, typeid(NilTranscoder)},
        {"UTF-8", true, typeid(ISO88591toUTF8Transcoder)},
        {"ISO-8859-1", false, typeid(UTF8toISO88591Transcoder)},
        {"ISO-8859-1", true, typeid(NilTranscoder)},
        {"utf-8", false, typeid(NilTranscoder)},
        {"utf-16", false, typeid(UTF8toUTF16Transcoder)},
        {"Utf-16", true, typeid(ISO88591toUTF16Transcoder)},
        {"utf-8", true, typeid(ISO88591toUTF8Transcoder)},
        {"iso-8859-1", false, typeid(UTF8toISO88591Transcoder)},
        // No name declares none, which a reader takes as UTF-8.
        {"", false, typeid(NilTranscoder)},
        {"", true, typeid(ISO88591toUTF8Transcoder)},
        {"KOI8-R", true, typeid(NilTranscoder)},
        {"UTF-8 ", false, typeid(NilTranscoder)},
        {"UTF-16LE", false, typeid(NilTranscoder)},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + (c.iso ? " iso" : " utf8"));
        const auto transcoder = makeTranscoder(c.encoding, c.iso);
        // Applied to the object, not the pointer, typeid gives the actual class behind the base
        // type. It needs a non-null result, as typeid of a dereferenced null pointer throws.
        EXPECT_TRUE(typeid(*transcoder) == c.type);
    }
}

}  // namespace
