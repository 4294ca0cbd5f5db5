// tunables.json: the numbers the scene sets on its objects, each checked against its range
// and against the numbers it must stay clear of.
#pragma once

#include <string_view>

class ContentFile;
struct Content;

class TunablesReader {
  public:
    static constexpr std::string_view kFile = "tunables.json";

    /// Reads the file's top object into `content`; the first problem goes to `file`.
    static void Read(ContentFile& file, Content& content);
};
