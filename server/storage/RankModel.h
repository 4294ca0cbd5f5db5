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

}  // namespace server
