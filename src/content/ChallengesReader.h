// challenges.json: the challenge ladder, whose prizes follow the default shape in the
// customisation menu. Needs the shapes read first.
#pragma once

#include <string_view>

class ContentFile;
struct Content;

class ChallengesReader {
  public:
    static constexpr std::string_view kFile = "challenges.json";

    /// Reads the file's top object into `content`; the first problem goes to `file`.
    static void Read(ContentFile& file, Content& content);
};
