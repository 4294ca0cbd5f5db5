// sounds.json: every sound as a synthesis recipe (a one-shot or a music loop), the ten the game
// plays among them.
#pragma once

#include <string_view>

class ContentFile;
struct Content;

class SoundsReader {
  public:
    static constexpr std::string_view kFile = "sounds.json";

    /// Reads the file's top object into `content`; the first problem goes to `file`.
    static void Read(ContentFile& file, Content& content);
};
