#include "api/DisplayName.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace server {

namespace {

// One code point and its encoded length, or nothing when the bytes are not UTF-8 (overlong
// forms, surrogates and values past U+10FFFF included).
std::optional<std::pair<char32_t, size_t>> Decode(std::string_view s, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    uint8_t lead = byte(at);
    if (lead < 0x80) return std::pair<char32_t, size_t>{lead, 1};
    size_t length;
    char32_t cp;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + length > s.size()) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    return std::pair<char32_t, size_t>{cp, length};
}

// Unicode's White_Space: what trimming takes from either end.
bool IsSpace(char32_t c) {
    return c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
           (c >= 0x09 && c <= 0x0D);
}

// C0, DEL and C1 controls, and the line and paragraph separators.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// Characters that draw nothing yet change or hide what a name looks like: format characters
// (zero-width spaces and joiners, direction marks and overrides, the byte-order mark, tags),
// the Hangul fillers and other blanks, and interior spaces other than the plain one.
bool IsInvisible(char32_t c) {
    return c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 ||
           c == 0x17B5 || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
           c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) ||
           (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) ||
           (c >= 0xE0000 && c <= 0xE0FFF) || (IsSpace(c) && c != 0x20);
}

ApiError Refuse(const char* code, std::string message) {
    return ApiError{422, code, std::move(message)};
}

}  // namespace

std::variant<std::string, ApiError> DisplayName::Check(std::string_view raw) {
    struct CodePoint {
        char32_t value;
        size_t at, length;
    };
    std::vector<CodePoint> points;
    for (size_t at = 0; at < raw.size();) {
        auto decoded = Decode(raw, at);
        if (!decoded)
            return Refuse("name_invalid_utf8",
                          fmt::format("a name must be valid UTF-8 (bad byte at offset {})", at));
        points.push_back({decoded->first, at, decoded->second});
        at += decoded->second;
    }
    size_t first = 0, last = points.size();
    while (first < last && IsSpace(points[first].value)) ++first;
    while (last > first && IsSpace(points[last - 1].value)) --last;
    if (first == last)
        return Refuse("name_empty", "a name needs at least 1 character besides spaces");
    if (last - first > kMaxCharacters)
        return Refuse("name_too_long",
                      fmt::format("a name has at most {} characters; this one has {}",
                                  kMaxCharacters, last - first));
    for (size_t i = first; i < last; ++i) {
        if (IsControl(points[i].value))
            return Refuse("name_control_character",
                          fmt::format("a name cannot hold control characters (U+{:04X})",
                                      static_cast<uint32_t>(points[i].value)));
        if (IsInvisible(points[i].value))
            return Refuse("name_invisible_character",
                          fmt::format("a name cannot hold invisible characters (U+{:04X})",
                                      static_cast<uint32_t>(points[i].value)));
    }
    size_t begin = points[first].at, end = points[last - 1].at + points[last - 1].length;
    return std::string(raw.substr(begin, end - begin));
}

}  // namespace server
