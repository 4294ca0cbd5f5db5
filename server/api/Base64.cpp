/*
 * Turns bytes into padded base64 text and back. Both directions rest on one alphabet string:
 * encoding indexes it, and decoding uses a reverse table built from it at compile time. Decoding
 * accepts only the spelling that encoding would write.
 */
#include "api/Base64.h"

#include <array>
#include <cstdint>

namespace server::Base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a character's byte value to its 6 bits, so 'A' gives 0 and '/' gives 63. Everything else,
// '=' included, stays -1, which Decode takes as a refusal.
constexpr std::array<int8_t, 256> MakeValues() {
    std::array<int8_t, 256> values{};
    for (auto& v : values) v = -1;
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return values;
}
constexpr std::array<int8_t, 256> kValues = MakeValues();

}  // namespace

std::string Encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Without the unsigned char step, a byte from 0x80 up could sign-extend and overwrite its
        // neighbours' bits.
        const uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) text.push_back(kAlphabet[(n >> shift) & 63]);
    }
    // One or two bytes may remain. The single byte 0x4D becomes "TQ==".
    const size_t left = bytes.size() - i;
    if (left > 0) {
        uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left == 2) n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        text.push_back(kAlphabet[(n >> 18) & 63]);
        text.push_back(kAlphabet[(n >> 12) & 63]);
        text.push_back(left == 2 ? kAlphabet[(n >> 6) & 63] : '=');
        text.push_back('=');
    }
    return text;
}

std::optional<std::string> Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // The length is a non-zero multiple of four here, so the second-last character exists.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t pad = last ? padding : 0;
        uint32_t n = 0;
        for (size_t j = 0; j < 4; ++j) {
            // Only the counted padding at the very end reads as zero bits; any other '=' goes to
            // the table and is refused.
            const bool padded = j >= 4 - pad;
            const int8_t v = padded ? 0 : kValues[static_cast<unsigned char>(text[i + j])];
            if (v < 0) return std::nullopt;
            n = n << 6 | static_cast<uint32_t>(v);
        }
        // Two characters of padding leave 4 bits, one leaves 2: a canonical encoder writes 0.
        if ((pad == 2 && (n & 0xFFFF) != 0) || (pad == 1 && (n & 0xFF) != 0)) return std::nullopt;
        // "TQ==" gives n = 0x4D0000 and yields one byte; "TR==" gives 0x4D1000 and was refused
        // just above.
        bytes.push_back(static_cast<char>(n >> 16));
        if (pad < 2) bytes.push_back(static_cast<char>((n >> 8) & 0xFF));
        if (pad < 1) bytes.push_back(static_cast<char>(n & 0xFF));
    }
    return bytes;
}

}  // namespace server::Base64
