// A refused request: its HTTP status, a code a client can switch on, and one line for a person.
#pragma once

#include <string>

namespace server {

struct ApiError {
    int status = 400;
    /// Stable, lower_snake_case ("malformed_json", "name_too_long").
    std::string code;
    std::string message;
    /// Seconds to wait before trying again (429, 503); 0 sends no Retry-After.
    int retryAfter = 0;
};

}  // namespace server
