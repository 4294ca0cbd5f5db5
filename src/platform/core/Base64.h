// Standard base64 (with padding), as JSON bodies carry binary files.
#pragma once

#include <string>
#include <string_view>

class Base64 {
  public:
    /// `bytes` in the standard alphabet, padded with '=' to a multiple of four characters.
    static std::string Encode(std::string_view bytes);
};
