// gadgets.json: the gadget page, each of the gadgets that have an effect exactly once.
#pragma once

#include <string_view>

class ContentFile;
struct Content;

class GadgetsReader {
  public:
    static constexpr std::string_view kFile = "gadgets.json";

    /// Reads the file's top object into `content`; the first problem goes to `file`.
    static void Read(ContentFile& file, Content& content);
};
