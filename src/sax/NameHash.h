// sax/NameHash.h
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Tessel::XML {

// The outer bytes of a name and the hash made of them, shared by the reader's table of expat's
// names and the builder's cache of name-pool entries. Names of one namespace share their start,
// local names differ near the end, so the first and last eight bytes with the length tell most
// names apart; with the length they are all of a name of up to 16 bytes.
struct NameBytes {
    std::uint64_t first = 0;
    std::uint64_t last = 0;

    NameBytes() = default;
    NameBytes(const char* text, std::size_t length) noexcept {
        if (length >= 8) {
            std::memcpy(&first, text, 8);
            std::memcpy(&last, text + length - 8, 8);
        } else if (length >= 4) {
            std::uint32_t head = 0;
            std::uint32_t tail = 0;
            std::memcpy(&head, text, 4);
            std::memcpy(&tail, text + length - 4, 4);
            first = head;
            last = tail;
        } else if (length > 0) {
            first = static_cast<unsigned char>(text[0]) |
                    static_cast<std::uint64_t>(static_cast<unsigned char>(text[length / 2])) << 8;
            last = static_cast<unsigned char>(text[length - 1]);
        }
    }

    // With the same length, equal bytes mean equal names of up to 16 bytes.
    bool operator==(const NameBytes& other) const noexcept {
        return first == other.first && last == other.last;
    }

    // A slot number of a table of size slots; salt mixes in what else tells names apart.
    std::size_t slot(std::size_t length, std::size_t slots,
                     std::uint64_t salt = 0) const noexcept {
        std::uint64_t h = (first * 0x9E3779B97F4A7C15ull) ^ (last * 0xC2B2AE3D27D4EB4Full) ^
                          length ^ salt;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>((h >> 32) % slots);
    }
};

}  // namespace Tessel::XML
