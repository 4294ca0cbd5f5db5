/*
 * Keeps players, boards and the verification queue in one SQLite database. A public call goes
 * through Run, which leases a pooled connection, hands it to a lambda and turns a thrown
 * SqliteError into a StorageFailure; inside, Query drives a cached prepared statement and
 * Transaction brackets the calls that need several statements to agree. SubmitScore and Enqueue
 * take a longer way: Batched gathers writes from concurrent threads and CommitBatch applies them
 * in one transaction. ApplyScore is the one place that changes scores, and it keeps level_counts
 * and tie_buckets in step with them, which the rank query depends on. Open migrates the schema
 * before the pool receives its first connection.
 */
#include "storage/SqliteStorage.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "storage/RankModel.h"

namespace server {

// [SECTION] Schema

namespace {

// Migration N brings a database from version N-1 to N; each runs once, in the transaction that
// records the new version.
const std::array<const char*, Storage::kSchemaVersion> kMigrations = {
    // 1: players and their best level per board.
    R"sql(
    CREATE TABLE players (
        id INTEGER PRIMARY KEY,
        token_hash TEXT NOT NULL UNIQUE,
        name TEXT NOT NULL DEFAULT '',
        created_at INTEGER NOT NULL);
    CREATE TABLE scores (
        board TEXT NOT NULL,
        player_id INTEGER NOT NULL REFERENCES players (id),
        level INTEGER NOT NULL,
        reached_at INTEGER NOT NULL,
        verified INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (board, player_id)) WITHOUT ROWID;
    CREATE INDEX scores_by_level ON scores (board, level DESC, reached_at);
    )sql",
    // 2: the rank aggregates (see RankModel.h), filled from the scores already there.
    R"sql(
    ALTER TABLE scores ADD COLUMN seq INTEGER NOT NULL DEFAULT 0;
    UPDATE scores SET seq = ordered.n FROM (
        SELECT board, player_id, row_number() OVER (ORDER BY reached_at, board, player_id) AS n
        FROM scores) AS ordered
        WHERE scores.board = ordered.board AND scores.player_id = ordered.player_id;
    DROP INDEX scores_by_level;
    CREATE INDEX scores_by_rank ON scores (board, level DESC, seq);
    CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
    INSERT INTO counters VALUES ('score_seq', (SELECT COALESCE(MAX(seq), 0) FROM scores));
    CREATE TABLE level_counts (
        board TEXT NOT NULL, level INTEGER NOT NULL, players INTEGER NOT NULL,
        PRIMARY KEY (board, level)) WITHOUT ROWID;
    INSERT INTO level_counts SELECT board, level, COUNT(*) FROM scores GROUP BY board, level;
    CREATE TABLE tie_buckets (
        board TEXT NOT NULL, level INTEGER NOT NULL, bucket INTEGER NOT NULL,
        players INTEGER NOT NULL,
        PRIMARY KEY (board, level, bucket)) WITHOUT ROWID;
    INSERT INTO tie_buckets SELECT board, level, seq >> 10, COUNT(*) FROM scores
        GROUP BY board, level, seq >> 10;
    )sql",
    // 3: runs waiting for verification, the replays behind them (stored once, owned by the
    // first player who sent them) and what the verifiers counted.
    R"sql(
    CREATE TABLE replays (
        id INTEGER PRIMARY KEY,
        hash TEXT NOT NULL UNIQUE,
        player_id INTEGER NOT NULL REFERENCES players (id),
        bytes BLOB NOT NULL);
    CREATE TABLE submissions (
        id INTEGER PRIMARY KEY,
        board TEXT NOT NULL,
        player_id INTEGER NOT NULL REFERENCES players (id),
        claimed INTEGER NOT NULL,
        replay_hash TEXT NOT NULL REFERENCES replays (hash),
        status TEXT NOT NULL DEFAULT 'queued',
        reason TEXT NOT NULL DEFAULT '',
        level INTEGER NOT NULL DEFAULT 0,
        improved INTEGER NOT NULL DEFAULT 0,
        attempts INTEGER NOT NULL DEFAULT 0,
        claimed_by TEXT,
        claimed_at INTEGER,
        lease_until INTEGER,
        submitted_at INTEGER NOT NULL,
        finished_at INTEGER,
        UNIQUE (board, replay_hash));
    CREATE INDEX submissions_queued ON submissions (id) WHERE status = 'queued';
    ALTER TABLE scores ADD COLUMN replay_hash TEXT;
    CREATE TABLE verify_stats (
        status TEXT NOT NULL, bucket INTEGER NOT NULL, jobs INTEGER NOT NULL,
        seconds REAL NOT NULL, PRIMARY KEY (status, bucket)) WITHOUT ROWID;
    CREATE TABLE workers (name TEXT PRIMARY KEY, seen_at INTEGER NOT NULL) WITHOUT ROWID;
    )sql",
};
// The SQL texts spell the shift out as a literal, so changing the constant alone would leave
// stored buckets and queries on the old width. With 10 bits a bucket spans 1024 values of seq: seq
// 2500 falls in bucket 2, which covers 2048 to 3071.
static_assert(kTieBucketBits == 10, "migration 2 and the statements below use shifts of 10");

// The values index both kSql and the per-connection statement cache, so the order here must match
// the order of the texts in kSql. A new statement goes in at the same position in both lists,
// before kStatementCount.
enum Statement {
    kBegin,
    kBeginWrite,
    kCommit,
    kRollback,
    kInsertPlayer,
    kFindPlayer,
    kSetName,
    kSelectScore,
    kNextSeq,
    kUpsertScore,
    kAddLevelCount,
    kAddTieBucket,
    kTop,
    kRankOf,
    kAboveSameLevel,
    kAboveHigherLevels,
    kBelowSameLevel,
    kBelowLowerLevels,
    kPing,
    kReplayOwner,
    kInsertReplay,
    kInsertSubmission,
    kSubmissionByReplay,
    kSubmissionById,
    kGiveUpDeadJobs,
    kClaimJob,
    kReplayBytes,
    kSeeWorker,
    kFinishJob,
    kSetImproved,
    kAddVerifyStat,
    kCountQueued,
    kVerifyStats,
    kCountWorkers,
    kEntryReplay,
    kStatementCount,
};

// Query binds by position, so callers bind in the order ?1, ?2 and so on. Tie bucket statements
// take the raw seq and shift it themselves. kRankOf shows why the aggregates exist: for a player
// with seq 2500 it sums the higher levels, adds buckets 0 and 1 of the same level, and counts
// single rows only for seq 2048 to 2499.
const std::array<const char*, kStatementCount> kSql = {
    "BEGIN",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "INSERT INTO players (token_hash, created_at) VALUES (?1, ?2)",
    "SELECT id, name, token_hash FROM players WHERE token_hash = ?1",
    "UPDATE players SET name = ?2 WHERE id = ?1",
    "SELECT level, seq FROM scores WHERE board = ?1 AND player_id = ?2",
    "UPDATE counters SET value = value + 1 WHERE name = 'score_seq' RETURNING value",
    "INSERT INTO scores (board, player_id, level, reached_at, verified, seq, replay_hash)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (board, player_id) DO UPDATE SET"
    " level = excluded.level, reached_at = excluded.reached_at, verified = excluded.verified,"
    " seq = excluded.seq, replay_hash = excluded.replay_hash",
    "INSERT INTO level_counts VALUES (?1, ?2, ?3) ON CONFLICT (board, level)"
    " DO UPDATE SET players = players + excluded.players",
    "INSERT INTO tie_buckets VALUES (?1, ?2, ?3 >> 10, ?4) ON CONFLICT (board, level, bucket)"
    " DO UPDATE SET players = players + excluded.players",
    "SELECT s.player_id, p.name, s.level, s.verified FROM scores s JOIN players p ON p.id = "
    "s.player_id"
    " WHERE s.board = ?1 ORDER BY s.level DESC, s.seq LIMIT ?2",
    "SELECT s.level, p.name, 1"
    " + (SELECT COALESCE(SUM(players), 0) FROM level_counts WHERE board = s.board"
    "    AND level > s.level)"
    " + (SELECT COALESCE(SUM(players), 0) FROM tie_buckets WHERE board = s.board"
    "    AND level = s.level AND bucket < (s.seq >> 10))"
    " + (SELECT COUNT(*) FROM scores t WHERE t.board = s.board AND t.level = s.level"
    "    AND t.seq >= ((s.seq >> 10) << 10) AND t.seq < s.seq),"
    " s.seq, s.verified"
    " FROM scores s JOIN players p ON p.id = s.player_id"
    " WHERE s.board = ?1 AND s.player_id = ?2",
    // Neighbours, nearest first: the same level on each side, then the levels beyond.
    "SELECT s.player_id, p.name, s.level, s.verified FROM scores s JOIN players p ON p.id = "
    "s.player_id"
    " WHERE s.board = ?1 AND s.level = ?2 AND s.seq < ?3 ORDER BY s.seq DESC LIMIT ?4",
    "SELECT s.player_id, p.name, s.level, s.verified FROM scores s JOIN players p ON p.id = "
    "s.player_id"
    " WHERE s.board = ?1 AND s.level > ?2 ORDER BY s.level, s.seq DESC LIMIT ?3",
    "SELECT s.player_id, p.name, s.level, s.verified FROM scores s JOIN players p ON p.id = "
    "s.player_id"
    " WHERE s.board = ?1 AND s.level = ?2 AND s.seq > ?3 ORDER BY s.seq LIMIT ?4",
    "SELECT s.player_id, p.name, s.level, s.verified FROM scores s JOIN players p ON p.id = "
    "s.player_id"
    " WHERE s.board = ?1 AND s.level < ?2 ORDER BY s.level DESC, s.seq LIMIT ?3",
    "SELECT 1",
    "SELECT player_id FROM replays WHERE hash = ?1",
    "INSERT INTO replays (hash, player_id, bytes) VALUES (?1, ?2, ?3)",
    "INSERT INTO submissions (board, player_id, claimed, replay_hash, submitted_at)"
    " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (board, replay_hash) DO NOTHING RETURNING id",
    "SELECT id, board, player_id, claimed, status, level, improved, reason, attempts"
    " FROM submissions WHERE board = ?1 AND replay_hash = ?2",
    "SELECT id, board, player_id, claimed, status, level, improved, reason, attempts"
    " FROM submissions WHERE id = ?1",
    "UPDATE submissions SET status = 'refused', reason = ?3, finished_at = ?1, claimed_by = NULL,"
    " lease_until = NULL WHERE status = 'queued' AND attempts >= ?2 AND lease_until < ?1"
    " RETURNING id",
    "UPDATE submissions SET claimed_by = ?2, claimed_at = ?1, lease_until = ?1 + ?3,"
    " attempts = attempts + 1 WHERE id = (SELECT id FROM submissions WHERE status = 'queued'"
    " AND (lease_until IS NULL OR lease_until < ?1) ORDER BY id LIMIT 1)"
    " RETURNING id, board, player_id, claimed, replay_hash, attempts, submitted_at",
    "SELECT bytes FROM replays WHERE hash = ?1",
    "INSERT INTO workers VALUES (?1, ?2) ON CONFLICT (name) DO UPDATE SET seen_at = "
    "excluded.seen_at",
    "UPDATE submissions SET status = ?4, reason = ?5, level = ?6, finished_at = ?7,"
    " claimed_by = NULL, lease_until = NULL"
    " WHERE id = ?1 AND claimed_by = ?2 AND attempts = ?3 AND status = 'queued'",
    "UPDATE submissions SET improved = ?2 WHERE id = ?1",
    "INSERT INTO verify_stats VALUES (?1, ?2, 1, ?3) ON CONFLICT (status, bucket)"
    " DO UPDATE SET jobs = jobs + 1, seconds = seconds + excluded.seconds",
    "SELECT COUNT(*) FROM submissions WHERE status = 'queued'",
    "SELECT status, bucket, jobs, seconds FROM verify_stats",
    "SELECT COUNT(*) FROM workers WHERE seen_at >= ?1",
    "SELECT r.bytes FROM scores s JOIN replays r ON r.hash = s.replay_hash"
    " WHERE s.board = ?1 AND s.player_id = ?2",
};

// Thrown inside this file only: Run turns it into a StorageFailure before it leaves a call.
struct SqliteError {
    // An SQLite result code, extended once Connect has switched those on; FailureOf reduces it to
    // the primary code.
    int code;
    // A copy of the text, because the connection's own message buffer may be overwritten by the
    // next call on that connection.
    std::string message;
};

// The low byte of an extended code is its primary code, so variants share one case:
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY. Locks, I/O trouble and files that
// cannot be opened or written become Unavailable, a full disk gets its own fault, and whatever is
// left, such as a broken constraint, is Internal.
StorageFailure FailureOf(const SqliteError& error, const char* what) {
    std::string message = fmt::format("SQLite: {}: {}", what, error.message);
    switch (error.code & 0xff) {
        case SQLITE_FULL:
            return {StorageFault::Full, message};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PROTOCOL:
            return {StorageFault::Unavailable, message};
        default:
            return {StorageFault::Internal, message};
    }
}

}  // namespace

// [SECTION] Connections

struct SqliteStorage::Connection {
    sqlite3* db = nullptr;
    // Null means not prepared yet. Get fills a slot on first use, and finalizing a null slot does
    // nothing, so the destructor needs no check.
    std::array<sqlite3_stmt*, kStatementCount> statements{};

    // Statements go first: sqlite3_close_v2 keeps a connection alive for as long as it has
    // unfinalized statements. A null db, left by an open that failed early, is accepted too.
    ~Connection() {
        for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }

    // Must be called right after the failing call, since sqlite3_errmsg describes the latest one
    // on this connection. Without a handle only the generic text for the code is available.
    [[noreturn]] void Throw(int rc) const {
        throw SqliteError{rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    }

    // Runs a whole script of statements separated by semicolons and stops at the first that fails.
    // Earlier ones stay applied unless the caller has a transaction open, which is why Migrate
    // begins one first.
    void Exec(const char* sql) {
        char* error = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            // The message belongs to SQLite's allocator, so it is copied before sqlite3_free
            // releases it.
            std::string message = error ? error : sqlite3_errstr(rc);
            sqlite3_free(error);
            throw SqliteError{rc, message};
        }
    }

    /// The statement, reset and with its bindings cleared, prepared on first use.
    sqlite3_stmt* Get(Statement which) {
        // A reference to the slot, so that sqlite3_prepare_v3 writes straight into the cache. A
        // failed prepare leaves null there and the next call tries again.
        sqlite3_stmt*& statement = statements[which];
        if (!statement) {
            int rc = sqlite3_prepare_v3(db, kSql[which], -1, SQLITE_PREPARE_PERSISTENT, &statement,
                                        nullptr);
            if (rc != SQLITE_OK) Throw(rc);
        } else {
            // The result is ignored because sqlite3_reset repeats the error of the previous run,
            // which has already been reported. Resetting alone keeps old bindings, hence the
            // separate clear.
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
        return statement;
    }
};

namespace {

using Connection = SqliteStorage::Connection;

// A statement being run: binds by position, steps, reads columns.
class Query {
  public:
    // Two live Query objects for the same Statement on one connection would share a single
    // sqlite3_stmt, and the second would reset the first in the middle of its rows. Nested queries
    // therefore have to use different statements.
    Query(Connection& connection, Statement which)
        : connection_(connection), statement_(connection.Get(which)) {}
    // Ends the statement even when rows are left unread. An unfinished read would hold its
    // snapshot open, and an unfinished write would make COMMIT fail as busy, so callers close a
    // Query's scope before they commit.
    ~Query() { sqlite3_reset(statement_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int64_t value) {
        Check(sqlite3_bind_int64(statement_, ++bound_, value));
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as
    // std::string(StatusName(status)) may be gone before the first step. An empty string is stored
    // as empty text, not as NULL.
    Query& Bind(const std::string& value) {
        Check(sqlite3_bind_text(statement_, ++bound_, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Query& Bind(double value) {
        Check(sqlite3_bind_double(statement_, ++bound_, value));
        return *this;
    }
    /// Text, or NULL when empty.
    Query& BindOrNull(const std::string& value) {
        // NULL uses up a parameter position just as text does, so later binds keep their numbers.
        if (!value.empty()) return Bind(value);
        Check(sqlite3_bind_null(statement_, ++bound_));
        return *this;
    }
    Query& BindBlob(const std::string& bytes) {
        Check(sqlite3_bind_blob64(statement_, ++bound_, bytes.data(), bytes.size(),
                                  SQLITE_TRANSIENT));
        return *this;
    }
    /// True while there is a row.
    bool Step() {
        // Constraint errors and lock timeouts surface here rather than at prepare time, and leave
        // as an exception, so false means the rows really ended.
        int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        connection_.Throw(rc);
    }
    // Steps to the end and drops the rows; for statements whose effect is all that matters.
    void Run() {
        while (Step()) {
        }
    }
    int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    double Real(int column) const { return sqlite3_column_double(statement_, column); }
    std::string Blob(int column) const {
        // SQLite returns a null pointer for a zero-length blob as well as for NULL, and both
        // become an empty string. The size is asked for after the pointer, because fetching the
        // value may convert it and change its length.
        const void* bytes = sqlite3_column_blob(statement_, column);
        return bytes ? std::string(static_cast<const char*>(bytes),
                                   static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }
    std::string Text(int column) const {
        const auto* text = sqlite3_column_text(statement_, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }

  private:
    void Check(int rc) {
        if (rc != SQLITE_OK) connection_.Throw(rc);
    }
    Connection& connection_;
    sqlite3_stmt* statement_;
    int bound_ = 0;
};

// A transaction that rolls back unless committed.
class Transaction {
  public:
    // A write transaction starts with BEGIN IMMEDIATE and takes the write lock up front. With a
    // plain BEGIN, code that reads first and writes later could find at its first write that
    // another connection had changed the data, and fail however long it waited.
    Transaction(Connection& connection, bool write) : connection_(connection) {
        Query(connection, write ? kBeginWrite : kBegin).Run();
    }
    ~Transaction() {
        // Uses sqlite3_exec and ignores the result because a destructor must not throw. After some
        // errors, a full disk for one, SQLite may have rolled back by itself, and this ROLLBACK
        // then merely reports that no transaction is active.
        if (open_) sqlite3_exec(connection_.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        Query(connection_, kCommit).Run();
        // Cleared only once COMMIT has succeeded; if it throws, the transaction may still be open
        // and the destructor rolls it back.
        open_ = false;
    }

  private:
    Connection& connection_;
    bool open_ = true;
};

std::unique_ptr<Connection> Connect(const std::string& path) {
    auto connection = std::make_unique<Connection>();
    // SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection, so one connection must
    // not be used by two threads at a time. A failed open can still return a handle, which the
    // unique_ptr closes as the exception passes.
    int rc =
        sqlite3_open_v2(path.c_str(), &connection->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) connection->Throw(rc);
    sqlite3_extended_result_codes(connection->db, 1);
    // Writers queue behind each other for a while before a request is answered 503.
    sqlite3_busy_timeout(connection->db, 5000);
    // synchronous and foreign_keys are settings of a connection, not of the file, so they have to
    // be set on each new one. WAL lets readers go on while a writer commits; FULL syncs the log at
    // each commit, the cost that Batched spreads over many writes.
    connection->Exec(
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
    return connection;
}

// The condition is pasted into the SQL as it stands, so it must be constant text and never input;
// both callers pass literals.
int TableCount(Connection& connection, const char* where) {
    sqlite3_stmt* statement = nullptr;
    std::string sql = fmt::format("SELECT COUNT(*) FROM sqlite_schema WHERE {}", where);
    if (sqlite3_prepare_v2(connection.db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        connection.Throw(sqlite3_errcode(connection.db));
    sqlite3_step(statement);
    int count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return count;
}

// A version table without a row counts as version 0, from which the migrations start at the first.
int CurrentVersion(Connection& connection) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.db, "SELECT version FROM schema_version", -1, &statement,
                           nullptr) != SQLITE_OK)
        connection.Throw(sqlite3_errcode(connection.db));
    int version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    return version;
}

// Brings the schema to `target` in one transaction; a newer one is refused untouched.
Status Migrate(Connection& connection, const std::string& path, int target) {
    // Takes the write lock before looking at the version. Of two processes opening the same new
    // file, the second waits here and then finds the schema already in place.
    connection.Exec("BEGIN IMMEDIATE");
    // Covers the early returns as well as a throw from a migration. SQLite rolls back table
    // changes like row changes, so a failed upgrade leaves the database at its old version.
    struct Rollback {
        Connection& c;
        bool done = false;
        ~Rollback() {
            if (!done) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    } rollback{connection};
    int version = 0;
    // Three cases: a version table gives the version, other tables without one mean a foreign
    // database that must not be touched, and an empty file starts at version 0.
    if (TableCount(connection, "type = 'table' AND name = 'schema_version'") == 1) {
        version = CurrentVersion(connection);
    } else if (TableCount(connection, "type = 'table'") > 0) {
        return Failure{
            fmt::format("{} holds tables but no schema version: it is not an "
                        "orbfling-server database",
                        path)};
    } else {
        connection.Exec(
            "CREATE TABLE schema_version (version INTEGER NOT NULL);"
            "INSERT INTO schema_version VALUES (0);");
    }
    if (version > Storage::kSchemaVersion || version > target)
        return Failure{fmt::format("{}: {}", path, NewerSchemaMessage(version, target))};
    // Migration N sits at index N - 1. From version 1 to target 3 this runs kMigrations[1] and
    // records 2, then runs kMigrations[2] and records 3. When version equals target, nothing runs.
    for (int next = version + 1; next <= target; ++next) {
        connection.Exec(kMigrations[static_cast<size_t>(next - 1)]);
        connection.Exec(fmt::format("UPDATE schema_version SET version = {}", next).c_str());
    }
    connection.Exec("COMMIT");
    rollback.done = true;
    return {};
}

}  // namespace

// The factory owns its copy of the path, so it does not depend on the options given to Open.
SqliteStorage::SqliteStorage(std::string path, int connections)
    : pool_(connections, [path = std::move(path)] { return Connect(path); }) {}

// Defined here because destroying the pool needs the complete Connection type, which only this
// file has.
SqliteStorage::~SqliteStorage() = default;

Expected<std::unique_ptr<Storage>> SqliteStorage::Open(const StorageOptions& options) {
    std::unique_ptr<SqliteStorage> storage(new SqliteStorage(options.db, options.connections));
    try {
        // Migrates on a connection the pool does not have yet, so no request can run against a
        // half-built schema.
        auto connection = Connect(options.db);
        Status migrated = Migrate(*connection, options.db, options.schemaVersion);
        if (!migrated) return Failure{migrated.error()};
        storage->pool_.Adopt(std::move(connection));
    } catch (const SqliteError& error) {
        return Failure{fmt::format("cannot open the database {}: {}", options.db, error.message)};
    }
    return std::unique_ptr<Storage>(std::move(storage));
}

// Whatever the body throws unwinds its Query objects and its Transaction before the lease ends, so
// a connection goes back to the pool with no transaction open. The body must therefore not keep
// references to the connection or its statements in the result.
template <class T, class Body>
Stored<T> SqliteStorage::Run(const char* what, Body&& body) {
    try {
        ConnectionPool<Connection>::Lease lease(pool_);
        return body(*lease);
    } catch (const SqliteError& error) {
        return FailureOf(error, what);
    } catch (const std::bad_alloc&) {
        return StorageFailure{StorageFault::Internal,
                              fmt::format("SQLite: {}: out of memory", what)};
    }
}

// [SECTION] Players

Stored<int64_t> SqliteStorage::CreatePlayer(const std::string& tokenHash, int64_t atMs) {
    return Run<int64_t>("create a player", [&](Connection& c) -> Stored<int64_t> {
        // token_hash is unique, so a second player with the same hash breaks the constraint and
        // the call fails as Internal.
        Query(c, kInsertPlayer).Bind(tokenHash).Bind(atMs).Run();
        // The value is kept per connection, so inserts made through other connections cannot
        // disturb it. It equals the player's id because an INTEGER PRIMARY KEY is the rowid
        // itself.
        return static_cast<int64_t>(sqlite3_last_insert_rowid(c.db));
    });
}

Stored<std::optional<PlayerRecord>> SqliteStorage::FindPlayer(const std::string& tokenHash) {
    using Result = std::optional<PlayerRecord>;
    return Run<Result>("find a player", [&](Connection& c) -> Stored<Result> {
        Query query(c, kFindPlayer);
        query.Bind(tokenHash);
        if (!query.Step()) return Result();
        return Result(PlayerRecord{query.Int(0), query.Text(1), query.Text(2)});
    });
}

Stored<Done> SqliteStorage::SetName(int64_t playerId, const std::string& name) {
    return Run<Done>("set a name", [&](Connection& c) -> Stored<Done> {
        // An unknown id updates no row and is still answered with Done.
        Query(c, kSetName).Bind(playerId).Bind(name).Run();
        return Done{};
    });
}

// [SECTION] Scores

namespace {

// One submission inside an open write transaction.
SubmitOutcome ApplyScore(Connection& c, const ScoreSubmission& score) {
    // -1 stands for no score on this board yet, so that a first score of level 0 counts as an
    // improvement.
    int64_t oldLevel = -1, oldSeq = 0;
    {
        Query query(c, kSelectScore);
        query.Bind(score.board).Bind(score.playerId);
        if (query.Step()) {
            oldLevel = query.Int(0);
            oldSeq = query.Int(1);
        }
    }
    // Equalling the old best changes nothing: the row keeps its seq, and with it the player's
    // place among those tied on that level.
    if (oldLevel >= score.level) return SubmitOutcome{static_cast<int>(oldLevel), false};
    int64_t seq = 0;
    {
        // One step is enough, as SQLite makes the changes of a RETURNING statement before it hands
        // out the first row. The number is drawn only for an improvement, and the write lock keeps
        // two submissions from drawing the same one.
        Query query(c, kNextSeq);
        if (query.Step()) seq = query.Int(0);
    }
    // Takes the player out of the old level and bucket. Going from level 4 with seq 900 to level 6
    // with seq 2100 subtracts one from level 4 and its bucket 0, then further down adds one to
    // level 6 and its bucket 2. Leaving out either half would shift the ranks of others for good.
    // Rows that drop to zero stay and add nothing to the sums.
    if (oldLevel >= 0) {
        Query(c, kAddLevelCount).Bind(score.board).Bind(oldLevel).Bind(int64_t{-1}).Run();
        Query(c, kAddTieBucket)
            .Bind(score.board)
            .Bind(oldLevel)
            .Bind(oldSeq)
            .Bind(int64_t{-1})
            .Run();
    }
    // Replaces the replay hash together with the level, so an entry never points to the replay of
    // an earlier best. An empty hash becomes NULL, which the foreign data in kEntryReplay simply
    // does not match.
    Query(c, kUpsertScore)
        .Bind(score.board)
        .Bind(score.playerId)
        .Bind(int64_t{score.level})
        .Bind(score.atMs)
        .Bind(int64_t{score.verified ? 1 : 0})
        .Bind(seq)
        .BindOrNull(score.replayHash)
        .Run();
    Query(c, kAddLevelCount).Bind(score.board).Bind(int64_t{score.level}).Bind(int64_t{1}).Run();
    Query(c, kAddTieBucket)
        .Bind(score.board)
        .Bind(int64_t{score.level})
        .Bind(seq)
        .Bind(int64_t{1})
        .Run();
    return SubmitOutcome{score.level, true};
}

// Bounds how long one batch holds the write lock, and how many callers share its fate if it fails.
constexpr size_t kMaxBatch = 256;

}  // namespace

// One write waiting for the next group commit: `apply` runs inside the batch's transaction and
// keeps its own outcome; `failure` is set when the batch did not commit.
struct SqliteStorage::PendingWrite {
    std::function<void(Connection&)> apply;
    std::optional<StorageFailure> failure;
    bool done = false;
};

// The writes succeed or fail together: if one apply throws, the transaction rolls back and every
// caller in the batch gets the same failure, including those whose own apply had finished. An
// apply should therefore throw only for real storage errors and report ordinary refusals through
// its outcome.
void SqliteStorage::CommitBatch(const std::vector<PendingWrite*>& batch) {
    Stored<Done> done = Run<Done>("commit a batch of writes", [&](Connection& c) -> Stored<Done> {
        Transaction transaction(c, true);
        for (PendingWrite* pending : batch) pending->apply(c);
        transaction.Commit();
        return Done{};
    });
    for (PendingWrite* pending : batch) {
        if (!done.ok()) pending->failure = done.failure();
        pending->done = true;
    }
}

Stored<Done> SqliteStorage::Batched(std::function<void(Connection&)> apply) {
    // Lives on this thread's stack while the queue holds a pointer to it, so the function must not
    // return before the write is done.
    PendingWrite mine{std::move(apply), std::nullopt, false};
    std::unique_lock lock(batchMutex_);
    queued_.push_back(&mine);
    while (!mine.done) {
        // Someone else is committing, so wait. If A commits alone while B and C queue up, A's
        // notify wakes both; one of them takes the two writes into a single commit and the other
        // finds its own already done.
        if (committing_) {
            batchDone_.wait(lock);
            continue;
        }
        // No commit under way: this thread commits everything queued, its own included.
        committing_ = true;
        // Takes from the front, so writes are applied in the order they were queued. With 300
        // waiting, 256 go now and 44 stay; a thread whose write is among the 44 goes round the
        // loop again.
        size_t take = std::min(queued_.size(), kMaxBatch);
        std::vector<PendingWrite*> batch(queued_.begin(),
                                         queued_.begin() + static_cast<std::ptrdiff_t>(take));
        queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(take));
        // The mutex is free during the commit so that other threads can queue for the next batch,
        // while committing_ keeps them from starting one of their own.
        lock.unlock();
        CommitBatch(batch);
        lock.lock();
        committing_ = false;
        batchDone_.notify_all();
    }
    if (mine.failure) return *mine.failure;
    return Done{};
}

Stored<SubmitOutcome> SqliteStorage::SubmitScore(const ScoreSubmission& score) {
    SubmitOutcome outcome;
    // Capturing by reference works because Batched does not return until the batch has ended. The
    // outcome counts only if the commit succeeded, as apply may have filled it in before a
    // rollback.
    Stored<Done> done = Batched([&](Connection& c) { outcome = ApplyScore(c, score); });
    if (!done.ok()) return done.failure();
    return outcome;
}

namespace {

// Appends rows in the order of the query, numbering them from firstRank in steps of step. Top
// passes 1 and 1, since its sort order is the ranking; Around passes 0 and 0 and leaves the ranks
// to GatherAround.
void ReadEntries(Query& query, std::vector<BoardEntry>& into, int64_t firstRank, int64_t step) {
    int64_t rank = firstRank;
    while (query.Step()) {
        into.push_back(BoardEntry{rank, query.Int(0), query.Text(1), static_cast<int>(query.Int(2)),
                                  query.Int(3) != 0});
        rank += step;
    }
}

}  // namespace

Stored<std::vector<BoardEntry>> SqliteStorage::Top(const std::string& board, int limit) {
    using Result = std::vector<BoardEntry>;
    return Run<Result>("read a board", [&](Connection& c) -> Stored<Result> {
        Result entries;
        Query query(c, kTop);
        query.Bind(board).Bind(int64_t{limit});
        ReadEntries(query, entries, 1, 1);
        return entries;
    });
}

Stored<std::optional<BoardEntry>> SqliteStorage::Rank(const std::string& board, int64_t playerId) {
    using Result = std::optional<BoardEntry>;
    return Run<Result>("read a rank", [&](Connection& c) -> Stored<Result> {
        // A single statement reads from one snapshot, so the parts of the rank agree without a
        // transaction. No row means the player has no score on this board, which is an empty
        // result and not a failure.
        Query query(c, kRankOf);
        query.Bind(board).Bind(playerId);
        if (!query.Step()) return Result();
        return Result(BoardEntry{query.Int(2), playerId, query.Text(1),
                                 static_cast<int>(query.Int(0)), query.Int(4) != 0});
    });
}

Stored<std::optional<Neighbourhood>> SqliteStorage::Around(const std::string& board,
                                                           int64_t playerId, int radius) {
    using Result = std::optional<Neighbourhood>;
    return Run<Result>("read a neighbourhood", [&](Connection& c) -> Stored<Result> {
        // One read transaction: the rank and the neighbours come from the same snapshot.
        Transaction transaction(c, false);
        BoardEntry me;
        int64_t seq = 0;
        {
            Query query(c, kRankOf);
            query.Bind(board).Bind(playerId);
            // Returning here leaves the read transaction to its destructor, whose rollback has
            // nothing to undo.
            if (!query.Step()) return Result();
            me = BoardEntry{query.Int(2), playerId, query.Text(1), static_cast<int>(query.Int(0)),
                            query.Int(4) != 0};
            seq = query.Int(3);
        }
        const int64_t level = me.level;
        // For rank 7 and radius 3 with two players ahead on the same level, those two get ranks 6
        // and 5, and one more entry is fetched from the higher levels and gets rank 4.
        Neighbourhood around = GatherAround(me, radius, [&](Reach reach, int limit) {
            // Indexed by Reach, so the order must follow that enum's.
            static constexpr Statement kStatementOf[] = {kAboveSameLevel, kAboveHigherLevels,
                                                         kBelowSameLevel, kBelowLowerLevels};
            const bool sameLevel = reach == Reach::AboveSameLevel || reach == Reach::BelowSameLevel;
            Query query(c, kStatementOf[static_cast<int>(reach)]);
            query.Bind(board).Bind(level);
            // The same-level statements expect seq as ?3 and the limit as ?4; the other two have
            // the limit as ?3.
            if (sameLevel) query.Bind(seq);
            query.Bind(int64_t{limit});
            std::vector<BoardEntry> entries;
            ReadEntries(query, entries, 0, 0);
            return entries;
        });
        transaction.Commit();
        return Result(std::move(around));
    });
}

Stored<Done> SqliteStorage::Ping() {
    return Run<Done>("answer a ping", [&](Connection& c) -> Stored<Done> {
        // SELECT 1 reads no table, so success tells that a connection could be had and runs
        // statements, and nothing about the data.
        Query(c, kPing).Run();
        return Done{};
    });
}

// [SECTION] The verification queue

namespace {

// Relies on the column order that kSubmissionByReplay and kSubmissionById share; a change to one
// select list must be made in the other and here.
SubmissionRecord ReadSubmission(const Query& query) {
    SubmissionRecord r;
    r.id = query.Int(0);
    r.board = query.Text(1);
    r.playerId = query.Int(2);
    r.claimedLevel = static_cast<int>(query.Int(3));
    r.status = StatusFromName(query.Text(4));
    r.level = static_cast<int>(query.Int(5));
    r.improved = query.Int(6) != 0;
    r.reason = query.Text(7);
    r.attempts = static_cast<int>(query.Int(8));
    return r;
}

// Adds one job to the row for this status and duration bucket. It is called inside the transaction
// that settles the job, so the counts and the job states cannot drift apart.
void AddVerifyStat(Connection& c, SubmissionStatus status, double seconds) {
    Query(c, kAddVerifyStat)
        .Bind(std::string(StatusName(status)))
        .Bind(static_cast<int64_t>(VerifyBucketOf(seconds)))
        .Bind(seconds)
        .Run();
}

const std::string kGaveUp =
    fmt::format("the verifier stopped on this run {} times without an answer", kMaxAttempts);

}  // namespace

Stored<EnqueueOutcome> SqliteStorage::Enqueue(const RunSubmission& run) {
    EnqueueOutcome outcome;
    // Runs arriving together share one commit, as scores do.
    Stored<Done> done = Batched([&](Connection& c) {
        {
            // The first player to send a replay owns it. The same player may use it again on
            // another board, where only a new submission row is added and the stored bytes are
            // shared.
            Query owner(c, kReplayOwner);
            owner.Bind(run.replayHash);
            if (!owner.Step()) {
                // Has to come before the submission, whose replay_hash refers to this row while
                // foreign keys are enforced.
                Query(c, kInsertReplay)
                    .Bind(run.replayHash)
                    .Bind(run.playerId)
                    .BindBlob(run.replay)
                    .Run();
            } else if (owner.Int(0) != run.playerId) {
                // A plain return, not a throw: nothing was written for this run, and the rest of
                // the batch goes on to commit.
                outcome.kind = EnqueueOutcome::Kind::TakenByAnother;
                return;
            }
        }
        outcome.submission.board = run.board;
        outcome.submission.playerId = run.playerId;
        outcome.submission.claimedLevel = run.claimedLevel;
        {
            Query insert(c, kInsertSubmission);
            insert.Bind(run.board)
                .Bind(run.playerId)
                .Bind(int64_t{run.claimedLevel})
                .Bind(run.replayHash)
                .Bind(run.atMs);
            // ON CONFLICT DO NOTHING returns no row when this board already has the replay, which
            // is how a repeat is told from a new run.
            if (insert.Step()) {
                outcome.submission.id = insert.Int(0);
                return;
            }
        }
        Query existing(c, kSubmissionByReplay);
        existing.Bind(run.board).Bind(run.replayHash);
        // The conflict just seen and this read are in the same transaction, so the row has to be
        // there; its absence is treated as an internal error and fails the batch.
        if (!existing.Step())
            throw SqliteError{SQLITE_INTERNAL, "a submission vanished while it was read"};
        outcome.kind = EnqueueOutcome::Kind::Resubmitted;
        // Overwrites the fields set above with the stored record, so a player who sends a run
        // again learns its present status, possibly already settled.
        outcome.submission = ReadSubmission(existing);
    });
    if (!done.ok()) return done.failure();
    return outcome;
}

Stored<std::optional<SubmissionRecord>> SqliteStorage::FindSubmission(int64_t id) {
    using Result = std::optional<SubmissionRecord>;
    return Run<Result>("read a submission", [&](Connection& c) -> Stored<Result> {
        Query query(c, kSubmissionById);
        query.Bind(id);
        if (!query.Step()) return Result();
        return Result(ReadSubmission(query));
    });
}

Stored<std::optional<VerifyJob>> SqliteStorage::Claim(const std::string& worker, int64_t nowMs,
                                                      int64_t leaseMs) {
    using Result = std::optional<VerifyJob>;
    return Run<Result>("claim a run", [&](Connection& c) -> Stored<Result> {
        // The write lock is held from the start, so two workers asking at once cannot be given the
        // same run.
        Transaction transaction(c, true);
        // Recorded even when there is no work, so that an idle worker still counts as alive in
        // Stats.
        Query(c, kSeeWorker).Bind(worker).Bind(nowMs).Run();
        {
            // Runs before the claim, because kClaimJob does not look at the number of attempts and
            // would hand out such a run once more. Only runs whose last lease has expired are
            // refused; a final attempt still in progress is left alone.
            Query givenUp(c, kGiveUpDeadJobs);
            givenUp.Bind(nowMs).Bind(int64_t{kMaxAttempts}).Bind(kGaveUp);
            int refused = 0;
            while (givenUp.Step()) ++refused;
            // No verdict came, so there is no duration to record and zero seconds are counted.
            for (int i = 0; i < refused; ++i) AddVerifyStat(c, SubmissionStatus::Refused, 0);
        }
        Result job;
        {
            // Picks the lowest id that is queued and not under a running lease. A claim at 1000
            // with a lease of 60000 holds until 61000, and the run can be claimed again from
            // 61001. The attempt number is returned after its increment, so the first claim gets
            // 1; Finish needs it to recognise this claim.
            Query claim(c, kClaimJob);
            claim.Bind(nowMs).Bind(worker).Bind(leaseMs);
            if (claim.Step()) {
                job = VerifyJob{};
                job->id = claim.Int(0);
                job->board = claim.Text(1);
                job->playerId = claim.Int(2);
                job->claimedLevel = static_cast<int>(claim.Int(3));
                job->replayHash = claim.Text(4);
                job->attempt = static_cast<int>(claim.Int(5));
                job->atMs = claim.Int(6);
                job->worker = worker;
            }
        }
        if (job) {
            Query bytes(c, kReplayBytes);
            bytes.Bind(job->replayHash);
            if (bytes.Step()) job->replay = bytes.Blob(0);
        }
        // Commits also when no job was found, to keep the worker's sighting and the refusals made
        // above.
        transaction.Commit();
        return job;
    });
}

Stored<bool> SqliteStorage::Finish(const VerifyJob& job, const JobVerdict& verdict, int64_t nowMs) {
    return Run<bool>("finish a run", [&](Connection& c) -> Stored<bool> {
        Transaction transaction(c, true);
        const SubmissionStatus status =
            verdict.verified ? SubmissionStatus::Verified : SubmissionStatus::Refused;
        // Matches only the claim this verdict belongs to. If a worker loses a run and later claims
        // it again as attempt 2, its late verdict for attempt 1 changes nothing. The lease itself
        // is not checked, so a late verdict still counts as long as nobody has claimed or settled
        // the run since.
        Query(c, kFinishJob)
            .Bind(job.id)
            .Bind(job.worker)
            .Bind(int64_t{job.attempt})
            .Bind(std::string(StatusName(status)))
            .Bind(verdict.reason)
            .Bind(int64_t{verdict.verified ? verdict.level : 0})
            .Bind(nowMs)
            .Run();
        // Another worker holds the job now (this one's lease ran out): its verdict counts.
        if (sqlite3_changes(c.db) == 0) return false;
        if (verdict.verified) {
            // Enters the level the verifier found, not the one the player claimed, with the time
            // the run was submitted. The seq is drawn now, so among equal levels the run whose
            // verdict lands first ranks first.
            const SubmitOutcome outcome =
                ApplyScore(c, ScoreSubmission{job.board, job.playerId, verdict.level, true,
                                              job.atMs, job.replayHash});
            // A separate update because only ApplyScore can tell whether the run raised the
            // player's best, and it runs after the job row was settled.
            Query(c, kSetImproved).Bind(job.id).Bind(int64_t{outcome.improved ? 1 : 0}).Run();
        }
        AddVerifyStat(c, status, verdict.seconds);
        transaction.Commit();
        return true;
    });
}

Stored<QueueStats> SqliteStorage::Stats(int64_t nowMs) {
    return Run<QueueStats>("read the queue", [&](Connection& c) -> Stored<QueueStats> {
        // Keeps the three reads on one snapshot, so a run that is finished meanwhile is not
        // counted both as queued and as verified.
        Transaction transaction(c, false);
        QueueStats stats;
        stats.buckets.assign(kVerifyBucketCount, 0);
        {
            // Includes runs a worker is busy with, as a claimed run keeps the status queued until
            // it is settled.
            Query query(c, kCountQueued);
            if (query.Step()) stats.queued = query.Int(0);
        }
        {
            Query query(c, kVerifyStats);
            // A verified row in bucket 2 with 5 jobs and 7.5 seconds adds 5 to verified, 5 to
            // buckets[2] and 7.5 to secondsSum. Buckets mix both statuses.
            while (query.Step()) {
                const int64_t jobs = query.Int(2);
                const SubmissionStatus status = StatusFromName(query.Text(0));
                (status == SubmissionStatus::Verified ? stats.verified : stats.refused) += jobs;
                const int64_t bucket = query.Int(1);
                // A stored bucket outside the present range is left out of the histogram but still
                // counts in the totals.
                if (bucket >= 0 && bucket < static_cast<int64_t>(kVerifyBucketCount))
                    stats.buckets[static_cast<size_t>(bucket)] += jobs;
                stats.secondsSum += query.Real(3);
            }
        }
        {
            Query query(c, kCountWorkers);
            query.Bind(nowMs - kWorkerAliveMs);
            if (query.Step()) stats.workersAlive = query.Int(0);
        }
        transaction.Commit();
        return stats;
    });
}

Stored<std::optional<std::string>> SqliteStorage::ReplayOf(const std::string& board,
                                                           int64_t playerId) {
    using Result = std::optional<std::string>;
    return Run<Result>("read a replay", [&](Connection& c) -> Stored<Result> {
        Query query(c, kEntryReplay);
        query.Bind(board).Bind(playerId);
        // The join finds nothing both for a player without a score and for a score stored without
        // a replay, so the two look the same to the caller.
        if (!query.Step()) return Result();
        return Result(query.Blob(0));
    });
}

}  // namespace server
