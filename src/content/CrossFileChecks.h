// What one content file may hold depends on another: checked once every file has been read,
// each problem worded against the file where it is best fixed.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "content/ContentFile.h"

struct Content;

/// The files read, by file name.
using ContentFiles = std::map<std::string_view, ContentFile>;

class CrossFileChecks {
  public:
    CrossFileChecks() = delete;

    /// Every saved key an item may write has one owner. Upgrades and gadgets carry fixed
    /// names, so they claim first and a clash lands on the colour or shape whose name is free
    /// to change. The first clash, worded; empty when none.
    static std::string SavedKeys(const Content& c, ContentFiles& files);
    /// Levels and bounds that meet a number of another file. The first problem, worded; empty
    /// when none.
    static std::string Limits(const Content& c, ContentFiles& files);
};
