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
};
static_assert(kTieBucketBits == 10, "migration 2 and the statements below use shifts of 10");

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
    kStatementCount,
};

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
    "INSERT INTO scores (board, player_id, level, reached_at, verified, seq)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (board, player_id) DO UPDATE SET"
    " level = excluded.level, reached_at = excluded.reached_at, verified = excluded.verified,"
    " seq = excluded.seq",
    "INSERT INTO level_counts VALUES (?1, ?2, ?3) ON CONFLICT (board, level)"
    " DO UPDATE SET players = players + excluded.players",
    "INSERT INTO tie_buckets VALUES (?1, ?2, ?3 >> 10, ?4) ON CONFLICT (board, level, bucket)"
    " DO UPDATE SET players = players + excluded.players",
    "SELECT s.player_id, p.name, s.level FROM scores s JOIN players p ON p.id = s.player_id"
    " WHERE s.board = ?1 ORDER BY s.level DESC, s.seq LIMIT ?2",
    "SELECT s.level, p.name, 1"
    " + (SELECT COALESCE(SUM(players), 0) FROM level_counts WHERE board = s.board"
    "    AND level > s.level)"
    " + (SELECT COALESCE(SUM(players), 0) FROM tie_buckets WHERE board = s.board"
    "    AND level = s.level AND bucket < (s.seq >> 10))"
    " + (SELECT COUNT(*) FROM scores t WHERE t.board = s.board AND t.level = s.level"
    "    AND t.seq >= ((s.seq >> 10) << 10) AND t.seq < s.seq),"
    " s.seq"
    " FROM scores s JOIN players p ON p.id = s.player_id"
    " WHERE s.board = ?1 AND s.player_id = ?2",
    // Neighbours, nearest first: the same level on each side, then the levels beyond.
    "SELECT s.player_id, p.name, s.level FROM scores s JOIN players p ON p.id = s.player_id"
    " WHERE s.board = ?1 AND s.level = ?2 AND s.seq < ?3 ORDER BY s.seq DESC LIMIT ?4",
    "SELECT s.player_id, p.name, s.level FROM scores s JOIN players p ON p.id = s.player_id"
    " WHERE s.board = ?1 AND s.level > ?2 ORDER BY s.level, s.seq DESC LIMIT ?3",
    "SELECT s.player_id, p.name, s.level FROM scores s JOIN players p ON p.id = s.player_id"
    " WHERE s.board = ?1 AND s.level = ?2 AND s.seq > ?3 ORDER BY s.seq LIMIT ?4",
    "SELECT s.player_id, p.name, s.level FROM scores s JOIN players p ON p.id = s.player_id"
    " WHERE s.board = ?1 AND s.level < ?2 ORDER BY s.level DESC, s.seq LIMIT ?3",
    "SELECT 1",
};

// Thrown inside this file only: Run turns it into a StorageFailure before it leaves a call.
struct SqliteError {
    int code;
    std::string message;
};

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
    std::array<sqlite3_stmt*, kStatementCount> statements{};

    ~Connection() {
        for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }

    [[noreturn]] void Throw(int rc) const {
        throw SqliteError{rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    }

    void Exec(const char* sql) {
        char* error = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            std::string message = error ? error : sqlite3_errstr(rc);
            sqlite3_free(error);
            throw SqliteError{rc, message};
        }
    }

    /// The statement, reset and with its bindings cleared, prepared on first use.
    sqlite3_stmt* Get(Statement which) {
        sqlite3_stmt*& statement = statements[which];
        if (!statement) {
            int rc = sqlite3_prepare_v3(db, kSql[which], -1, SQLITE_PREPARE_PERSISTENT, &statement,
                                        nullptr);
            if (rc != SQLITE_OK) Throw(rc);
        } else {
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
    Query(Connection& connection, Statement which)
        : connection_(connection), statement_(connection.Get(which)) {}
    ~Query() { sqlite3_reset(statement_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int64_t value) {
        Check(sqlite3_bind_int64(statement_, ++bound_, value));
        return *this;
    }
    Query& Bind(const std::string& value) {
        Check(sqlite3_bind_text(statement_, ++bound_, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    /// True while there is a row.
    bool Step() {
        int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        connection_.Throw(rc);
    }
    void Run() {
        while (Step()) {
        }
    }
    int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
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
    Transaction(Connection& connection, bool write) : connection_(connection) {
        Query(connection, write ? kBeginWrite : kBegin).Run();
    }
    ~Transaction() {
        if (open_) sqlite3_exec(connection_.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        Query(connection_, kCommit).Run();
        open_ = false;
    }

  private:
    Connection& connection_;
    bool open_ = true;
};

std::unique_ptr<Connection> Connect(const std::string& path) {
    auto connection = std::make_unique<Connection>();
    int rc =
        sqlite3_open_v2(path.c_str(), &connection->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) connection->Throw(rc);
    sqlite3_extended_result_codes(connection->db, 1);
    // Writers queue behind each other for a while before a request is answered 503.
    sqlite3_busy_timeout(connection->db, 5000);
    connection->Exec(
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
    return connection;
}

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
    connection.Exec("BEGIN IMMEDIATE");
    struct Rollback {
        Connection& c;
        bool done = false;
        ~Rollback() {
            if (!done) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    } rollback{connection};
    int version = 0;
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
    for (int next = version + 1; next <= target; ++next) {
        connection.Exec(kMigrations[static_cast<size_t>(next - 1)]);
        connection.Exec(fmt::format("UPDATE schema_version SET version = {}", next).c_str());
    }
    connection.Exec("COMMIT");
    rollback.done = true;
    return {};
}

}  // namespace

SqliteStorage::SqliteStorage(std::string path, int connections)
    : pool_(connections, [path = std::move(path)] { return Connect(path); }) {}

SqliteStorage::~SqliteStorage() = default;

Expected<std::unique_ptr<Storage>> SqliteStorage::Open(const StorageOptions& options) {
    std::unique_ptr<SqliteStorage> storage(new SqliteStorage(options.db, options.connections));
    try {
        auto connection = Connect(options.db);
        Status migrated = Migrate(*connection, options.db, options.schemaVersion);
        if (!migrated) return Failure{migrated.error()};
        storage->pool_.Adopt(std::move(connection));
    } catch (const SqliteError& error) {
        return Failure{fmt::format("cannot open the database {}: {}", options.db, error.message)};
    }
    return std::unique_ptr<Storage>(std::move(storage));
}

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
        Query(c, kInsertPlayer).Bind(tokenHash).Bind(atMs).Run();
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
        Query(c, kSetName).Bind(playerId).Bind(name).Run();
        return Done{};
    });
}

// [SECTION] Scores

namespace {

// One submission inside an open write transaction.
SubmitOutcome ApplyScore(Connection& c, const ScoreSubmission& score) {
    int64_t oldLevel = -1, oldSeq = 0;
    {
        Query query(c, kSelectScore);
        query.Bind(score.board).Bind(score.playerId);
        if (query.Step()) {
            oldLevel = query.Int(0);
            oldSeq = query.Int(1);
        }
    }
    if (oldLevel >= score.level) return SubmitOutcome{static_cast<int>(oldLevel), false};
    int64_t seq = 0;
    {
        Query query(c, kNextSeq);
        if (query.Step()) seq = query.Int(0);
    }
    if (oldLevel >= 0) {
        Query(c, kAddLevelCount).Bind(score.board).Bind(oldLevel).Bind(int64_t{-1}).Run();
        Query(c, kAddTieBucket)
            .Bind(score.board)
            .Bind(oldLevel)
            .Bind(oldSeq)
            .Bind(int64_t{-1})
            .Run();
    }
    Query(c, kUpsertScore)
        .Bind(score.board)
        .Bind(score.playerId)
        .Bind(int64_t{score.level})
        .Bind(score.atMs)
        .Bind(int64_t{score.verified ? 1 : 0})
        .Bind(seq)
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

constexpr size_t kMaxBatch = 256;

}  // namespace

struct SqliteStorage::PendingScore {
    const ScoreSubmission& score;
    std::optional<Stored<SubmitOutcome>> result;
};

void SqliteStorage::CommitBatch(const std::vector<PendingScore*>& batch) {
    std::vector<SubmitOutcome> outcomes;
    Stored<Done> done = Run<Done>("submit scores", [&](Connection& c) -> Stored<Done> {
        Transaction transaction(c, true);
        for (PendingScore* pending : batch) outcomes.push_back(ApplyScore(c, pending->score));
        transaction.Commit();
        return Done{};
    });
    for (size_t i = 0; i < batch.size(); ++i) {
        if (done.ok())
            batch[i]->result = Stored<SubmitOutcome>(outcomes[i]);
        else
            batch[i]->result = Stored<SubmitOutcome>(done.failure());
    }
}

Stored<SubmitOutcome> SqliteStorage::SubmitScore(const ScoreSubmission& score) {
    PendingScore mine{score, std::nullopt};
    std::unique_lock lock(batchMutex_);
    queued_.push_back(&mine);
    while (!mine.result) {
        if (committing_) {
            batchDone_.wait(lock);
            continue;
        }
        // No commit under way: this thread commits everything queued, its own included.
        committing_ = true;
        size_t take = std::min(queued_.size(), kMaxBatch);
        std::vector<PendingScore*> batch(queued_.begin(),
                                         queued_.begin() + static_cast<std::ptrdiff_t>(take));
        queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(take));
        lock.unlock();
        CommitBatch(batch);
        lock.lock();
        committing_ = false;
        batchDone_.notify_all();
    }
    return std::move(*mine.result);
}

namespace {

void ReadEntries(Query& query, std::vector<BoardEntry>& into, int64_t firstRank, int64_t step) {
    int64_t rank = firstRank;
    while (query.Step()) {
        into.push_back(
            BoardEntry{rank, query.Int(0), query.Text(1), static_cast<int>(query.Int(2))});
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
        Query query(c, kRankOf);
        query.Bind(board).Bind(playerId);
        if (!query.Step()) return Result();
        return Result(
            BoardEntry{query.Int(2), playerId, query.Text(1), static_cast<int>(query.Int(0))});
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
            if (!query.Step()) return Result();
            me = BoardEntry{query.Int(2), playerId, query.Text(1), static_cast<int>(query.Int(0))};
            seq = query.Int(3);
        }
        const int64_t level = me.level;
        Neighbourhood around = GatherAround(me, radius, [&](Reach reach, int limit) {
            static constexpr Statement kStatementOf[] = {kAboveSameLevel, kAboveHigherLevels,
                                                         kBelowSameLevel, kBelowLowerLevels};
            const bool sameLevel = reach == Reach::AboveSameLevel || reach == Reach::BelowSameLevel;
            Query query(c, kStatementOf[static_cast<int>(reach)]);
            query.Bind(board).Bind(level);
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
        Query(c, kPing).Run();
        return Done{};
    });
}

}  // namespace server
