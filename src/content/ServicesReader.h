// services.json: the service identifiers and the local advertising client's timings, each
// optional, each checked when present.
#pragma once

#include <string_view>

class ContentFile;
struct Content;

class ServicesReader {
  public:
    static constexpr std::string_view kFile = "services.json";

    /// Reads the file's top object into `content.services`; the first problem goes to `file`.
    static void Read(ContentFile& file, Content& content);
};
