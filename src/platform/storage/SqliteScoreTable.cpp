/*
 * Keeps leaderboard rows in the save database over a connection of its own, which Open makes at
 * the first Report or Top and later calls reuse. Report creates the table if needed, inserts the
 * row and trims the board in one transaction, so a failed step undoes the earlier ones; Top only
 * queries. Open accepts only a file that already carries the save's application id, so the save
 * store has to set the file up first.
 */
#include "platform/storage/SqliteScoreTable.h"

#include <sqlite3.h>

#include "platform/storage/SqliteStore.h"

namespace {

constexpr int kBusyTimeoutMs = 100;

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS leaderboard_scores ("
    "leaderboard TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,"
    " reached_at INTEGER NOT NULL)";
constexpr const char* kInsert =
    "INSERT INTO leaderboard_scores (leaderboard, player, score, reached_at)"
    " VALUES (?1, ?2, ?3, ?4)";
// Everything of the leaderboard below its best kKept, the earlier time winning a tie.
constexpr const char* kTrim =
    "DELETE FROM leaderboard_scores WHERE leaderboard = ?1 AND rowid NOT IN ("
    " SELECT rowid FROM leaderboard_scores WHERE leaderboard = ?1"
    " ORDER BY score DESC, reached_at ASC, rowid ASC LIMIT ?2)";
// The order matches kTrim's, so Top lists first what a trim would keep; rowid settles rows equal
// in both score and time.
constexpr const char* kTop =
    "SELECT player, score, reached_at FROM leaderboard_scores WHERE leaderboard = ?1"
    " ORDER BY score DESC, reached_at ASC, rowid ASC LIMIT ?2";

/// One statement with its text bindings; finalised when it goes.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    // Finalising null does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return s_; }
    void Text(int i, std::string_view t) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view need not outlive this
        // call.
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

Status Error(sqlite3* db, const char* what) {
    return Failure{std::string("scores: ") + what + ": " +
                   (db ? sqlite3_errmsg(db) : "no database")};
}

}  // namespace

SqliteScoreTable::SqliteScoreTable(std::string path) : path_(std::move(path)) {}

SqliteScoreTable::~SqliteScoreTable() { sqlite3_close(db_); }

Status SqliteScoreTable::Open() const {
    if (db_) return {};
    // Never creates the file: the save store makes it, and a missing save gets no table.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The message is read before the close because it belongs to the connection; a failed open
        // can still leave a handle that must be closed.
        Status failed = Error(db_, "cannot open the save");
        sqlite3_close(db_);
        db_ = nullptr;
        return failed;
    }
    // A report is one short transaction at a game over; the save's own commits never wait.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Only this game's save takes the table: a database that is not one stays as it is.
    int applicationId = 0;
    {
        // The inner block finalises this query before the close below, which SQLite refuses while
        // a statement is still open.
        Statement q(db_, "PRAGMA application_id");
        if (q.ok() && sqlite3_step(q.get()) == SQLITE_ROW)
            applicationId = sqlite3_column_int(q.get(), 0);
    }
    if (applicationId != SqliteStore::kApplicationId) {
        sqlite3_close(db_);
        db_ = nullptr;
        return Failure{"scores: " + path_ + " is not an orbfling save"};
    }
    return {};
}

Status SqliteScoreTable::Report(std::string_view leaderboard, const ScoreRow& row) {
    if (Status opened = Open(); !opened) return opened;
    // IMMEDIATE takes the write lock up front, so a database that stays locked past the timeout
    // fails here, before anything has changed.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Error(db_, "cannot start the report");
    bool done = sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (done) {
        Statement insert(db_, kInsert);
        insert.Text(1, leaderboard);
        insert.Text(2, row.player);
        insert.Int(3, row.score);
        insert.Int(4, row.reachedAt);
        done = insert.Run();
    }
    if (done) {
        Statement trim(db_, kTrim);
        trim.Text(1, leaderboard);
        // With ten rows kept, an eleventh that scores below them all is inserted and deleted again
        // within the same transaction, and the report still succeeds.
        trim.Int(2, kKept);
        done = trim.Run();
    }
    if (done) done = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (done) return {};
    // Built before the rollback, which would replace the connection's error message.
    Status failed = Error(db_, "cannot write the report");
    // SQLite rolls back by itself on some errors; autocommit is then on again and there is no
    // transaction left to end.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return failed;
}

std::vector<ScoreRow> SqliteScoreTable::Top(std::string_view leaderboard, int count) const {
    std::vector<ScoreRow> rows;
    if (!Open()) return rows;
    Statement q(db_, kTop);
    q.Text(1, leaderboard);
    q.Int(2, count);
    // Before the first report the table may not exist: the prepare then fails, ok() is false and
    // the list stays empty.
    while (q.ok() && sqlite3_step(q.get()) == SQLITE_ROW) {
        const unsigned char* player = sqlite3_column_text(q.get(), 0);
        rows.push_back({player ? reinterpret_cast<const char*>(player) : "",
                        sqlite3_column_int64(q.get(), 1), sqlite3_column_int64(q.get(), 2)});
    }
    return rows;
}
