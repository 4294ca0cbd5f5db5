/*
 * Turns bytes into padded base64 text and back, moving three bytes or four characters at a time
 * through a 24-bit group. One alphabet string drives both directions: Encode indexes it, and
 * Decode reads a reverse table built from it at compile time.
 */
#include "platform/core/Base64.h"

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeValues() {
    std::array<int8_t, 256> values{};
    // Marks characters outside the alphabet. '=' stays -1 too, which is how Decode refuses
    // misplaced padding.
    for (auto& v : values) v = -1;
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return values;
}
constexpr std::array<int8_t, 256> kValues = MakeValues();

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string text;
    // Rounds up to whole groups: 4 bytes reserve 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                               static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1]))
                                   << 8 |
                               static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(group >> shift) & 63];
    }
    if (const size_t left = bytes.size() - i; left > 0) {
        // The absent bytes count as zero bits: the single byte "M" (77) gives indices 19 and 16,
        // so "TQ==".
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left == 2)
            group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // The length is a non-zero multiple of four here, so reading the second-last character stays
    // in range.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        // Only the last group may be padded; an '=' in an earlier one goes through the table and
        // fails.
        const size_t pad = i + 4 == text.size() ? padding : 0;
        uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            const int8_t v = j >= 4 - pad ? 0 : kValues[static_cast<unsigned char>(text[i + j])];
            if (v < 0) return std::nullopt;
            group = group << 6 | static_cast<uint32_t>(v);
        }
        // Two characters of padding leave 4 bits, one leaves 2: Encode writes them as 0.
        if ((pad == 2 && (group & 0xFFFF) != 0) || (pad == 1 && (group & 0xFF) != 0))
            return std::nullopt;
        bytes += static_cast<char>(group >> 16);
        // Each '=' stands for one byte fewer, so "TQ==" yields just the top byte of its group.
        if (pad < 2) bytes += static_cast<char>((group >> 8) & 0xFF);
        if (pad < 1) bytes += static_cast<char>(group & 0xFF);
    }
    return bytes;
}
