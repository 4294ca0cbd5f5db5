/*
 * Writes and reads scores along two separate paths. Report only queues a function; the store runs
 * it in its next commit, where WriteRow makes the table if needed, adds the row and trims the
 * leaderboard. Top reads through a second, read-only connection that Open makes on demand and the
 * destructor closes, so the two paths meet only in the file.
 */
#include "platform/storage/SqliteScoreTable.h"

#include <sqlite3.h>

#include <string>

#include "platform/storage/SqliteStore.h"

namespace {

constexpr int kBusyTimeoutMs = 100;

constexpr const char* kInsert =
    "INSERT INTO leaderboard_scores (leaderboard, player, score, reached_at)"
    " VALUES (?1, ?2, ?3, ?4)";
// Everything of the leaderboard below its best kKept, the earlier time winning a tie.
constexpr const char* kTrim =
    "DELETE FROM leaderboard_scores WHERE leaderboard = ?1 AND rowid NOT IN ("
    " SELECT rowid FROM leaderboard_scores WHERE leaderboard = ?1"
    " ORDER BY score DESC, reached_at ASC, rowid ASC LIMIT ?2)";
// The same order as in kTrim, so the first rows here are the last to be trimmed. Of two 50s
// reached at times 200 and 100, the one at 100 comes first. SQLite takes a negative limit as no
// limit.
constexpr const char* kTop =
    "SELECT player, score, reached_at FROM leaderboard_scores WHERE leaderboard = ?1"
    " ORDER BY score DESC, reached_at ASC, rowid ASC LIMIT ?2";

/// One statement with its text bindings; finalised when it goes.
class Statement {
  public:
    // A failed prepare leaves s_ null and the error in rc_; Text and Int then do nothing and Run
    // gives false, so a caller need only check Run.
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return s_; }
    void Text(int i, std::string_view t) {
        if (ok()) sqlite3_bind_text(s_, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    void Int(int i, int64_t v) {
        if (ok()) sqlite3_bind_int64(s_, i, v);
    }
    /// Runs a statement that returns no rows.
    bool Run() { return ok() && sqlite3_step(s_) == SQLITE_DONE; }

  private:
    sqlite3_stmt* s_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// sqlite3_errmsg tells of the connection's latest call, so this must run before the connection is
// closed.
Status Error(sqlite3* db, const char* what) {
    return Failure{std::string("scores: ") + what + ": " +
                   (db ? sqlite3_errmsg(db) : "no database")};
}

// The table made with the first report, in the text the save store accepts.
std::string CreateSql() {
    const std::string_view sql = SqliteScoreTable::kTableSql;
    constexpr std::string_view head = "CREATE TABLE ";
    // SQLite keeps the table's text without IF NOT EXISTS, so the stored schema still equals
    // kTableSql, which the store compares exactly when it opens the save.
    return std::string(head) + "IF NOT EXISTS " + std::string(sql.substr(head.size()));
}

// Inside the save's commit: the row, then everything below the best kKept. False, with the
// error on `db`, when a statement failed.
bool WriteRow(sqlite3* db, const std::string& leaderboard, const ScoreRow& row) {
    if (sqlite3_exec(db, CreateSql().c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    Statement insert(db, kInsert);
    insert.Text(1, leaderboard);
    insert.Text(2, row.player);
    insert.Int(3, row.score);
    insert.Int(4, row.reachedAt);
    if (!insert.Run()) return false;
    // Trimming after the insert lets the new row compete: with ten rows down to 40, a 35 goes in
    // and straight out, while a 50 pushes the 40 out.
    Statement trim(db, kTrim);
    trim.Text(1, leaderboard);
    trim.Int(2, ScoreTable::kKept);
    return trim.Run();
}

}  // namespace

SqliteScoreTable::SqliteScoreTable(SqliteStore& store) : store_(store) {}

SqliteScoreTable::~SqliteScoreTable() { sqlite3_close(db_); }

Status SqliteScoreTable::Open() const {
    if (db_) return {};
    // Reading only: every write goes through the store's commit.
    if (sqlite3_open_v2(store_.path().c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        Status failed = Error(db_, "cannot open the save");
        sqlite3_close(db_);
        db_ = nullptr;
        return failed;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    int applicationId = 0;
    {
        // The block finalises the query before the close below, which would otherwise fail and
        // leave the connection open. A failed read leaves 0, which is refused like another
        // program's file.
        Statement q(db_, "PRAGMA application_id");
        if (q.ok() && sqlite3_step(q.get()) == SQLITE_ROW)
            applicationId = sqlite3_column_int(q.get(), 0);
    }
    if (applicationId != SqliteStore::kApplicationId) {
        sqlite3_close(db_);
        db_ = nullptr;
        return Failure{"scores: " + store_.path() + " is not an orbfling save"};
    }
    return {};
}

Status SqliteScoreTable::Report(std::string_view leaderboard, const ScoreRow& row) {
    // Both are copied because the function runs after this call returns, and again if a commit
    // fails.
    store_.WriteWithNextCommit([leaderboard = std::string(leaderboard), row](sqlite3* db) {
        return WriteRow(db, leaderboard, row);
    });
    return {};
}

std::vector<ScoreRow> SqliteScoreTable::Top(std::string_view leaderboard, int count) const {
    std::vector<ScoreRow> rows;
    if (!Open()) return rows;
    Statement q(db_, kTop);
    q.Text(1, leaderboard);
    q.Int(2, count);
    while (q.ok() && sqlite3_step(q.get()) == SQLITE_ROW) {
        const unsigned char* player = sqlite3_column_text(q.get(), 0);
        rows.push_back({player ? reinterpret_cast<const char*>(player) : "",
                        sqlite3_column_int64(q.get(), 1), sqlite3_column_int64(q.get(), 2)});
    }
    return rows;
}
