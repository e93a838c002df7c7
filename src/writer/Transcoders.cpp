// writer/Transcoders.cpp
#include "writer/Transcoders.h"

namespace Tessel::XML {

namespace {

// Plain char may be signed, so the cast keeps a byte such as E9 at 0xE9; widened directly it could
// become 0xFFFFFFE9 and be taken for a huge character.
inline std::uint8_t byteAt(const char* data, std::size_t i) {
    return static_cast<std::uint8_t>(data[i]);
}

// Writes the high byte first. Bits above the low 16 are dropped, so a caller has to split larger
// characters beforehand.
inline void appendUnit(std::uint32_t unit, std::string& out) {
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
    out.push_back(static_cast<char>(unit & 0xFF));
}

// An over-long form of an ASCII byte would slip markup or a control byte past escaping.
constexpr std::uint32_t kOverlong = 0xFFFFFFFFu;

// Returns false while a sequence is unfinished; character is to be used only after true. The bytes
// C0 BC, an over-long "<", come out as kOverlong, which both append functions replace because it
// lies above their ranges.
inline bool decodeCharacter(UTF8Decoder& decoder, std::uint8_t byte, std::uint32_t& character) {
    if (!decoder.decode(byte, character))
        return false;
    if (!decoder.wellFormed && character < 0x80)
        character = kOverlong;
    return true;
}

void appendUTF16(std::uint32_t character, std::string& out) {
    if (character <= 0xFFFF) {
        appendUnit(character, out);
    } else if (character <= 0x10FFFF) {
        // U+1F600 leaves the offset 0xF600: its top ten bits, 0x3D, give D83D and its low ten
        // bits, 0x200, give DE00.
        const std::uint32_t offset = character - 0x10000;
        appendUnit(0xD800 | (offset >> 10), out);
        appendUnit(0xDC00 | (offset & 0x3FF), out);
    } else {
        appendUnit(0xFFFD, out);  // beyond what UTF-16 can carry, and the over-long marker
    }
}

inline void appendISO88591(std::uint32_t character, std::string& out) {
    out.push_back(character <= 0xFF ? static_cast<char>(character) : '?');
}

// Room for the worst case of a run, grown geometrically: reserving exactly what each small
// piece needs would reallocate the whole buffer every time.
inline void makeRoom(std::string& out, std::size_t extra) {
    // With size 90, capacity 100 and 20 more bytes, 110 are needed and 200 are reserved.
    const std::size_t needed = out.size() + extra;
    if (needed > out.capacity())
        out.reserve(needed > 2 * out.capacity() ? needed : 2 * out.capacity());
}

}  // namespace

// The general route, one virtual call per byte. The overrides append the same bytes with fewer
// calls.
void CXMLWriter2::Transcoder::transcodeRun(const char* data, std::size_t length, std::string& out) {
    for (std::size_t i = 0; i < length; ++i)
        transcode(byteAt(data, i), out);
}

void CXMLWriter2::Transcoder::transcodeString(const std::string& text, std::string& out) {
    // Two output bytes per input byte is the widest growth among the transcoders here.
    makeRoom(out, 2 * text.size());
    transcodeRun(text.data(), text.size(), out);
}

void NilTranscoder::transcode(std::uint32_t unit, std::string& out) {
    out.push_back(static_cast<char>(unit & 0xFF));
}

void NilTranscoder::transcodeRun(const char* data, std::size_t length, std::string& out) {
    out.append(data, length);
}

// Shares m_decoder with transcodeRun, so a sequence may begin in one method and end in the other.
void UTF8toUTF16Transcoder::transcode(std::uint32_t unit, std::string& out) {
    std::uint32_t character;
    if (decodeCharacter(m_decoder, static_cast<std::uint8_t>(unit & 0xFF), character))
        appendUTF16(character, out);
}

void UTF8toUTF16Transcoder::transcodeRun(const char* data, std::size_t length, std::string& out) {
    // One byte in gives at most two out, and four give a four-byte pair. Finishing a sequence from
    // an earlier call can need more, and the string then grows by itself.
    makeRoom(out, 2 * length);
    std::uint32_t character;
    for (std::size_t i = 0; i < length; ++i) {
        if (decodeCharacter(m_decoder, byteAt(data, i), character))
            appendUTF16(character, out);
    }
}

void UTF8toISO88591Transcoder::transcode(std::uint32_t unit, std::string& out) {
    std::uint32_t character;
    if (decodeCharacter(m_decoder, static_cast<std::uint8_t>(unit & 0xFF), character))
        appendISO88591(character, out);
}

void UTF8toISO88591Transcoder::transcodeRun(const char* data, std::size_t length,
                                            std::string& out) {
    // Each byte completes at most one character, and each character becomes one byte.
    makeRoom(out, length);
    std::uint32_t character;
    for (std::size_t i = 0; i < length; ++i) {
        if (decodeCharacter(m_decoder, byteAt(data, i), character))
            appendISO88591(character, out);
    }
}

void ISO88591toUTF8Transcoder::transcode(std::uint32_t unit, std::string& out) {
    const std::uint32_t byte = unit & 0xFF;
    if (byte <= 0x7F) {
        out.push_back(static_cast<char>(byte));
    } else {
        // The byte E9 becomes C3 A9: its top two bits go into the lead byte, its low six into the
        // second.
        out.push_back(static_cast<char>(0xC0 | ((byte >> 6) & 0x1F)));
        out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
}

void ISO88591toUTF8Transcoder::transcodeRun(const char* data, std::size_t length,
                                            std::string& out) {
    makeRoom(out, 2 * length);
    // Start of the ASCII stretch not yet copied. Such stretches are appended whole, and just the
    // bytes above 7F are rewritten singly.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = byteAt(data, i);
        if (byte <= 0x7F)
            continue;
        out.append(data + runStart, i - runStart);
        out.push_back(static_cast<char>(0xC0 | ((byte >> 6) & 0x1F)));
        out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        runStart = i + 1;
    }
    // Copies what follows the last rewritten byte, which is the whole input when it is pure ASCII.
    out.append(data + runStart, length - runStart);
}

void ISO88591toUTF16Transcoder::transcode(std::uint32_t unit, std::string& out) {
    appendUnit(unit, out);
}

void ISO88591toUTF16Transcoder::transcodeRun(const char* data, std::size_t length,
                                             std::string& out) {
    makeRoom(out, 2 * length);
    for (std::size_t i = 0; i < length; ++i)
        appendUnit(byteAt(data, i), out);
}

OutputEncoding outputEncodingOf(const std::string& name) {
    const auto is = [&name](const char* known) {
        std::size_t i = 0;
        for (; known[i] != '\0'; ++i) {
            if (i == name.size())
                return false;
            // Folds ASCII letters by hand, independent of the locale; the known names must
            // therefore be given in upper case.
            char c = name[i];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            if (c != known[i])
                return false;
        }
        // The whole name must be used up, or "UTF-16LE" would pass as "UTF-16".
        return i == name.size();
    };
    if (name.empty() || is("UTF-8"))
        return OutputEncoding::UTF8;
    if (is("UTF-16"))
        return OutputEncoding::UTF16;
    if (is("ISO-8859-1"))
        return OutputEncoding::ISO88591;
    return OutputEncoding::Other;
}

std::unique_ptr<CXMLWriter2::Transcoder> makeTranscoder(const std::string& encoding,
                                                        bool treeIsISO88591) {
    switch (outputEncodingOf(encoding)) {
    case OutputEncoding::UTF16:
        if (treeIsISO88591)
            return std::make_unique<ISO88591toUTF16Transcoder>();
        return std::make_unique<UTF8toUTF16Transcoder>();
    case OutputEncoding::UTF8:
        if (treeIsISO88591)
            return std::make_unique<ISO88591toUTF8Transcoder>();
        return std::make_unique<NilTranscoder>();
    case OutputEncoding::ISO88591:
        if (!treeIsISO88591)
            return std::make_unique<UTF8toISO88591Transcoder>();
        return std::make_unique<NilTranscoder>();
    default:
        return std::make_unique<NilTranscoder>();
    }
}

}  // namespace Tessel::XML
