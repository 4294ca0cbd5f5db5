// Standard base64 (with padding), as JSON bodies carry binary files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class Base64 {
  public:
    /// `bytes` in the standard alphabet, padded with '=' to a multiple of four characters.
    static std::string Encode(std::string_view bytes);
    /// The bytes, or nothing when `text` is not strict base64: a length that is not a multiple
    /// of four, a character outside the alphabet, padding anywhere but at the end, or bits left
    /// over that Encode would have set to zero.
    static std::optional<std::string> Decode(std::string_view text);
};
