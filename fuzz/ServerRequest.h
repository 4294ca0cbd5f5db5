// The body of the server's request fuzz target: bytes as an HTTP/1.1 request, read by the
// server's HTTP parser with its limits, then answered by the API on a scratch SQLite database.
// It aborts when a rule the server promises is broken; the corpus replays as tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace FuzzTargets {

/// An answer always comes; it is never a 500; a refusal is {"error", "message"} JSON.
void ServerRequest(const uint8_t* data, size_t size);

}  // namespace FuzzTargets
