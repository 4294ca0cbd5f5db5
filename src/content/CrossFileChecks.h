// What one content file may hold depends on another: checked once every file has been read,
// each problem worded against the file where it is best fixed.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "content/ContentFile.h"
#include "platform/core/Status.h"

struct Content;

/// The files read, by file name.
using ContentFiles = std::map<std::string_view, ContentFile>;

class CrossFileChecks {
  public:
    CrossFileChecks() = delete;

    /// Every saved key an item may write has one owner. Upgrades and gadgets carry fixed
    /// names, so they claim first and a clash lands on the colour or shape whose name is free
    /// to change. Fails with the first clash.
    static Status SavedKeys(const Content& c, ContentFiles& files);
    /// Levels and bounds that meet a number of another file. Fails with the first problem.
    static Status Limits(const Content& c, ContentFiles& files);
    /// No hazard reaches the ball's start (tunables.json) with less than the hazards'
    /// clearance to spare: a run never begins caught. Fails with the first hazard too close.
    static Status FairStart(const Content& c, ContentFiles& files);
    /// Enough of the orb field's layout region (tunables.json) lies clear of the hazards'
    /// reach (hazards.json) that the layout's tries find a clear point for all but about one
    /// orb in a hundred. Fails naming the region.
    static Status OrbRoom(const Content& c, ContentFiles& files);
};
