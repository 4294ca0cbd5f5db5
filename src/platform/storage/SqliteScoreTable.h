// The scores of the local games service in their own table of the save database, beside the
// key-value table the save store owns. A report goes in the save's next commit, with the keys
// of the same frame: the best level and the score that reports it land together or not at all.
#pragma once

#include <string>
#include <string_view>

#include "platform/storage/ScoreTable.h"

struct sqlite3;
class SqliteStore;

class SqliteScoreTable : public ScoreTable {
  public:
    /// The table's name, and its text as SQLite keeps it; the save store accepts it beside its
    /// own table, in exactly this form.
    static constexpr std::string_view kTableName = "leaderboard_scores";
    static constexpr std::string_view kTableSql =
        "CREATE TABLE leaderboard_scores (leaderboard TEXT NOT NULL, player TEXT NOT NULL,"
        " score INTEGER NOT NULL, reached_at INTEGER NOT NULL)";

    /// The table is in the save database of `store`, which outlives this table.
    explicit SqliteScoreTable(SqliteStore& store);
    SqliteScoreTable(const SqliteScoreTable&) = delete;
    SqliteScoreTable& operator=(const SqliteScoreTable&) = delete;
    ~SqliteScoreTable() override;

    /// Hands the row to the store's next commit; a commit that fails keeps it for the next one,
    /// so a report is never dropped while the game runs. Never fails.
    Status Report(std::string_view leaderboard, const ScoreRow& row) override;
    /// What the file holds; rows still waiting for a commit are not among them.
    std::vector<ScoreRow> Top(std::string_view leaderboard, int count) const override;

  private:
    /// Opens a reading connection on first use. Only this game's save is read.
    Status Open() const;

    SqliteStore& store_;
    mutable sqlite3* db_ = nullptr;
};
