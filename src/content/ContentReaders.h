// The registry of content files: each file of content/ with the reader that fills its part of
// the model. A new content file is a new reader class and one row of this table.
#pragma once

#include <span>
#include <string_view>

class ContentFile;
struct Content;

struct ContentReaderRow {
    std::string_view file;
    void (*read)(ContentFile& file, Content& content);
};

class ContentReaders {
  public:
    ContentReaders() = delete;

    /// Every content file, in reading order: a file comes after those it refers to.
    static std::span<const ContentReaderRow> Table();
};
