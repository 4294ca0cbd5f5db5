// hazards.json: where the field's hazards stand and how they behave; at least one death area,
// or no run could end.
#pragma once

#include <string_view>

class ContentFile;
struct Content;

class HazardsReader {
  public:
    static constexpr std::string_view kFile = "hazards.json";

    /// Reads the file's top object into `content`; the first problem goes to `file`.
    static void Read(ContentFile& file, Content& content);
};
