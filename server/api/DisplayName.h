// The rules of a display name: valid UTF-8; 1 to 16 characters (code points) once the spaces
// at either end are trimmed; no control or invisible characters.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "api/ApiError.h"

namespace server {

class DisplayName {
  public:
    static constexpr int kMaxCharacters = 16;

    /// The trimmed name, or a 422 whose code names the rule that failed.
    static std::variant<std::string, ApiError> Check(std::string_view raw);
};

}  // namespace server
