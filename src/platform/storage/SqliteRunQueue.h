// The runs waiting for a games service, in their own table of the save database: a run goes in
// the save's next commit with the frame's keys (the game over's best level and the run that
// reached it land together or not at all), and leaves in the commit after the service answered.
#pragma once

#include <string_view>

#include "platform/storage/RunQueue.h"

class SqliteStore;

class SqliteRunQueue : public RunQueue {
  public:
    /// The table's name, and its text as SQLite keeps it: the save store makes it with its own
    /// tables and accepts it beside them in exactly this form.
    static constexpr std::string_view kTableName = "run_queue";
    static constexpr std::string_view kTableSql =
        "CREATE TABLE run_queue (id INTEGER PRIMARY KEY, board TEXT NOT NULL,"
        " level INTEGER NOT NULL, replay BLOB NOT NULL, queued_at INTEGER NOT NULL)";

    /// Starts with the runs the save holds; `store` outlives the queue. A save that cannot be
    /// read starts it empty, with a line on stderr.
    explicit SqliteRunQueue(SqliteStore& store);

  private:
    void Kept(const QueuedRun& added, int64_t dropped) override;
    void Removed(int64_t id) override;

    SqliteStore& store_;
};
