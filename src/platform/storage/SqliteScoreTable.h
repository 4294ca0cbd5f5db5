// The scores of the local games service in their own table of the save database, beside the
// key-value table the save store owns. Each report is one transaction.
#pragma once

#include <string>
#include <string_view>

#include "platform/storage/ScoreTable.h"

struct sqlite3;

class SqliteScoreTable : public ScoreTable {
  public:
    /// The table's name; the save store accepts it beside its own.
    static constexpr std::string_view kTableName = "leaderboard_scores";

    /// The table is in the save database at `path`, which the save store has opened (and so
    /// made a save) before the first report; a file that is not a save is never written.
    explicit SqliteScoreTable(std::string path);
    SqliteScoreTable(const SqliteScoreTable&) = delete;
    SqliteScoreTable& operator=(const SqliteScoreTable&) = delete;
    ~SqliteScoreTable() override;

    /// Fails, changing nothing, when the database cannot be opened or written.
    Status Report(std::string_view leaderboard, const ScoreRow& row) override;
    std::vector<ScoreRow> Top(std::string_view leaderboard, int count) const override;

  private:
    /// Opens the database on first use; the table is made with the first report.
    Status Open() const;

    std::string path_;
    mutable sqlite3* db_ = nullptr;
};
