// colours.json: the colour shop's items (with "Blue", which every player owns), the five orb
// colours and the field's palette.
#pragma once

#include <string_view>

class ContentFile;
struct Content;

class ColoursReader {
  public:
    static constexpr std::string_view kFile = "colours.json";

    /// Reads the file's top object into `content`; the first problem goes to `file`.
    static void Read(ContentFile& file, Content& content);
};
