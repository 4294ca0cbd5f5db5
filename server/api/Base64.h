// Standard base64 (RFC 4648, "+/" and "=" padding), as a run's replay travels in JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

namespace Base64 {

std::string Encode(std::string_view bytes);
/// The bytes, or nothing when `text` is not strict base64: a length that is not a multiple of
/// four, a character outside the alphabet, padding anywhere but at the end, or bits left over
/// that a canonical encoder would have set to zero.
std::optional<std::string> Decode(std::string_view text);

}  // namespace Base64

}  // namespace server
