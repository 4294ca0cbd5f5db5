// upgrades.json: the upgrade page, each of the upgrades that have an effect exactly once.
#pragma once

#include <string_view>

class ContentFile;
struct Content;

class UpgradesReader {
  public:
    static constexpr std::string_view kFile = "upgrades.json";

    /// Reads the file's top object into `content`; the first problem goes to `file`.
    static void Read(ContentFile& file, Content& content);
};
