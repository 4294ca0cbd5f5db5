// Player tokens: 256 random bits shown to the player once, kept by the server only as a hash.
#pragma once

#include <string>
#include <string_view>

namespace server {

namespace Tokens {

/// A new token: 32 bytes from the system's CSPRNG, base64url without padding (43 characters).
/// Empty when the system cannot give random bytes.
std::string Make();
/// Whether `token` has the shape Make gives (checked before any hashing or lookup).
bool WellFormed(std::string_view token);
/// Lower-case hex SHA-256 of the token: what storage keeps and looks up.
std::string Hash(std::string_view token);
/// Compares two hashes in time that does not depend on where they differ.
bool SameHash(std::string_view a, std::string_view b);

}  // namespace Tokens

}  // namespace server
