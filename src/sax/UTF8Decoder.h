// sax/UTF8Decoder.h
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tessel::XML {

// The library's one UTF-8 decoder, a byte at a time: leads from 0xC0 (0xFC to 0xFF taking five
// continuation bytes). A lead or an ASCII byte abandons an unfinished sequence; continuation
// bytes with no open sequence give nothing until the next lead or ASCII byte. Each character is
// given with the value its bytes assemble and whether they were its well-formed UTF-8 form;
// lost says whether bytes were dropped since it was last cleared. A checking reader refuses a
// character that is not well-formed, lost bytes and a sequence left open at the end; a lenient
// one takes the value as it is.
struct UTF8Decoder {
    // Returns true when byte completes a character, stored in character; wellFormed then says
    // whether it was the shortest form of a scalar value up to U+10FFFF.
    bool decode(std::uint8_t byte, std::uint32_t& character) {
        if (byte <= 0x7F) {
            lost = lost || remaining > 0;
            remaining = 0;
            length = 1;
            character = byte;
            wellFormed = true;
            return true;
        }
        if (byte >= 0xC0) {
            lost = lost || remaining > 0;
            if (byte >= 0xFC) {
                bits = byte & 0x01;
                remaining = 5;
            } else if (byte >= 0xF8) {
                bits = byte & 0x03;
                remaining = 4;
            } else if (byte >= 0xF0) {
                bits = byte & 0x07;
                remaining = 3;
            } else if (byte >= 0xE0) {
                bits = byte & 0x0F;
                remaining = 2;
            } else {
                bits = byte & 0x1F;
                remaining = 1;
            }
            length = remaining + 1;
            return false;
        }
        if (remaining <= 0) {
            lost = true;  // a continuation byte with no sequence open
            return false;
        }
        bits = (bits << 6) | (byte & 0x3Fu);
        if (--remaining != 0)
            return false;
        character = bits;
        wellFormed = length <= 4 && bits >= kShortest[length] && bits <= 0x10FFFF &&
                     (bits < 0xD800 || bits > 0xDFFF);
        return true;
    }
    // The same rules over a whole sequence at once, for a checking reader that holds all of its
    // text: the length of the character at data (of length bytes) when its bytes are its
    // well-formed form, with the character stored; 0 when they are not.
    static std::size_t wellFormedAt(const unsigned char* data, std::size_t length,
                                    std::uint32_t& character) {
        const std::uint32_t lead = data[0];
        if (lead < 0x80) {
            character = lead;
            return 1;
        }
        const auto continues = [&](std::size_t i) { return i < length && (data[i] & 0xC0) == 0x80; };
        if (lead < 0xC2)
            return 0;  // a continuation byte, or an over-long form of ASCII
        if (lead < 0xE0) {
            if (!continues(1))
                return 0;
            character = ((lead & 0x1F) << 6) | (data[1] & 0x3Fu);
            return 2;
        }
        if (lead < 0xF0) {
            if (!continues(1) || !continues(2))
                return 0;
            character = ((lead & 0x0F) << 12) | ((data[1] & 0x3Fu) << 6) | (data[2] & 0x3Fu);
            return character >= 0x800 && (character < 0xD800 || character > 0xDFFF) ? 3 : 0;
        }
        if (lead < 0xF5) {
            if (!continues(1) || !continues(2) || !continues(3))
                return 0;
            character = ((lead & 0x07) << 18) | ((data[1] & 0x3Fu) << 12) |
                        ((data[2] & 0x3Fu) << 6) | (data[3] & 0x3Fu);
            return character >= 0x10000 && character <= 0x10FFFF ? 4 : 0;
        }
        return 0;
    }
    // Whether a sequence is open: its bytes are lost if nothing completes it.
    bool pending() const { return remaining > 0; }

    std::uint32_t bits = 0;
    int remaining = 0;
    int length = 0;
    bool wellFormed = true;
    bool lost = false;

private:
    // The least value each length may carry: below it the form is over-long.
    static constexpr std::uint32_t kShortest[7] = {0, 0, 0x80, 0x800, 0x10000, 0x110000, 0x110000};
};

}  // namespace Tessel::XML
