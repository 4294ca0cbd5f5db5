// A leaderboard's scores as a games service keeps them: the best few of each player, with the
// time each was reached. Kept apart from the key-value save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Expected.h"

/// One kept score. `reachedAt` is in seconds since 1970 (UTC).
struct ScoreRow {
    std::string player;
    int64_t score = 0;
    int64_t reachedAt = 0;
};

class ScoreTable {
  public:
    /// How many scores a leaderboard keeps: the best, ties broken by the earlier time.
    static constexpr int kKept = 10;

    virtual ~ScoreTable() = default;
    /// Adds `row` to `leaderboard` and drops what falls below the best kKept, all at once: a
    /// failure changes nothing.
    virtual Status Report(std::string_view leaderboard, const ScoreRow& row) = 0;
    /// The best `count` scores of `leaderboard`, best first; empty when it cannot be read.
    virtual std::vector<ScoreRow> Top(std::string_view leaderboard, int count) const = 0;
};
