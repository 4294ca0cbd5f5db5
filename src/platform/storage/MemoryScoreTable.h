// The scores of a leaderboard in memory, for tests and sessions without a save file.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/ScoreTable.h"

/// Keeps the scores in memory, for tests and sessions without a save file.
class MemoryScoreTable : public ScoreTable {
  public:
    Status Report(std::string_view leaderboard, const ScoreRow& row) override;
    std::vector<ScoreRow> Top(std::string_view leaderboard, int count) const override;

  private:
    struct Entry {
        std::string leaderboard;
        ScoreRow row;
    };
    std::vector<Entry> entries_;
};
