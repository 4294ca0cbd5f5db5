// What both backends keep so that a rank never scans a board, and the words both use about
// their schema.
//
// A board's order is level descending, then `seq` ascending: `seq` is drawn from one counter
// when a player reaches a new best, so a lower one reached that level first. A player's rank
// is 1 + the players on higher levels (`level_counts`, one row per level: levels are small
// integers, so few rows) + the players on the same level in earlier tie buckets (`tie_buckets`,
// one row per 2^kTieBucketBits of seq) + the few in their own bucket before them (an index range
// of at most 2^kTieBucketBits rows). Every submission that raises a best moves the player's
// count from the old level and bucket to the new ones in the same transaction.
#pragma once

#include <fmt/format.h>

#include <string>

namespace server {

inline constexpr int kTieBucketBits = 10;

inline std::string NewerSchemaMessage(int found, int supported) {
    return fmt::format(
        "the database has schema version {}, newer than version {} that this orbfling-server "
        "knows: run a newer orbfling-server on it",
        found, supported);
}

/// The four reads around a player, each nearest first.
enum class Reach { AboveSameLevel, AboveHigherLevels, BelowSameLevel, BelowLowerLevels };

/// A neighbourhood from `fetch(reach, limit)`, which reads up to `limit` entries (their ranks
/// unset): the same level on each side first, the levels beyond when it has too few.
template <class Fetch>
Neighbourhood GatherAround(const BoardEntry& me, int radius, Fetch&& fetch) {
    const auto side = [&](Reach same, Reach beyond) {
        std::vector<BoardEntry> entries = fetch(same, radius);
        if (static_cast<int>(entries.size()) < radius) {
            std::vector<BoardEntry> more = fetch(beyond, radius - static_cast<int>(entries.size()));
            entries.insert(entries.end(), more.begin(), more.end());
        }
        return entries;
    };
    std::vector<BoardEntry> above = side(Reach::AboveSameLevel, Reach::AboveHigherLevels);
    std::vector<BoardEntry> below = side(Reach::BelowSameLevel, Reach::BelowLowerLevels);
    Neighbourhood around{me, {}};
    around.entries.reserve(above.size() + 1 + below.size());
    for (size_t i = above.size(); i-- > 0;) {
        around.entries.push_back(std::move(above[i]));
        around.entries.back().rank = me.rank - 1 - static_cast<int64_t>(i);
    }
    around.entries.push_back(me);
    for (size_t i = 0; i < below.size(); ++i) {
        around.entries.push_back(std::move(below[i]));
        around.entries.back().rank = me.rank + 1 + static_cast<int64_t>(i);
    }
    return around;
}

}  // namespace server
