// shapes.json: the ball's shape pictures and the default shape, "Circle", which every player
// owns. Read before the challenges, whose prizes index the pictures.
#pragma once

#include <string_view>

class ContentFile;
struct Content;

class ShapesReader {
  public:
    static constexpr std::string_view kFile = "shapes.json";

    /// Reads the file's top object into `content`; the first problem goes to `file`.
    static void Read(ContentFile& file, Content& content);
};
