// The bodies of the fuzz targets: each takes one input, runs it through the game's reader and
// aborts when a rule the reader promises is broken (a crash or a sanitizer report stops it
// anyway). The libFuzzer mains call them; the tests replay the committed corpora through them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace FuzzTargets {

/// `data` as a save file: opened, read, written twice and opened again. What the first open
/// read (nothing, when it set the file aside) is there again, with the writes.
void SaveFile(const uint8_t* data, size_t size);

/// The first byte picks one of the content files, the rest replaces it in a copy of the
/// shipped content, which is then loaded: a failure gives a message naming the file.
void ContentFile(const uint8_t* data, size_t size);

/// `data` as an input script: parsed; an error is one line of bounded length, and events come
/// in frame order.
void InputScript(const uint8_t* data, size_t size);

/// `data` as a replay file: read; a refusal is one line of bounded length, and a replay that
/// reads writes out to bytes that read back the same and plays its first frames again.
void ReplayFile(const uint8_t* data, size_t size);

}  // namespace FuzzTargets
