#include "storage/PostgresStorage.h"

#include <fmt/format.h>

#include <array>
#include <pqxx/pqxx>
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
        id BIGSERIAL PRIMARY KEY,
        token_hash TEXT NOT NULL UNIQUE,
        name TEXT NOT NULL DEFAULT '',
        created_at BIGINT NOT NULL);
    CREATE TABLE scores (
        board TEXT NOT NULL,
        player_id BIGINT NOT NULL REFERENCES players (id),
        level INTEGER NOT NULL,
        reached_at BIGINT NOT NULL,
        verified BOOLEAN NOT NULL DEFAULT FALSE,
        PRIMARY KEY (board, player_id));
    CREATE INDEX scores_by_level ON scores (board, level DESC, reached_at);
    )sql",
    // 2: the rank aggregates (see RankModel.h), filled from the scores already there.
    R"sql(
    ALTER TABLE scores ADD COLUMN seq BIGINT NOT NULL DEFAULT 0;
    UPDATE scores SET seq = ordered.n FROM (
        SELECT board, player_id, row_number() OVER (ORDER BY reached_at, board, player_id) AS n
        FROM scores) AS ordered
        WHERE scores.board = ordered.board AND scores.player_id = ordered.player_id;
    DROP INDEX scores_by_level;
    CREATE INDEX scores_by_rank ON scores (board, level DESC, seq);
    CREATE SEQUENCE score_seq;
    SELECT setval('score_seq', (SELECT COALESCE(MAX(seq), 0) + 1 FROM scores), false);
    CREATE TABLE level_counts (
        board TEXT NOT NULL, level INTEGER NOT NULL, players BIGINT NOT NULL,
        PRIMARY KEY (board, level));
    INSERT INTO level_counts SELECT board, level, COUNT(*) FROM scores GROUP BY board, level;
    CREATE TABLE tie_buckets (
        board TEXT NOT NULL, level INTEGER NOT NULL, bucket BIGINT NOT NULL,
        players BIGINT NOT NULL,
        PRIMARY KEY (board, level, bucket));
    INSERT INTO tie_buckets SELECT board, level, seq >> 10, COUNT(*) FROM scores
        GROUP BY board, level, seq >> 10;
    )sql",
};
static_assert(kTieBucketBits == 10, "migration 2 and the statements below use shifts of 10");

struct Prepared {
    const char* name;
    const char* sql;
};

const Prepared kStatements[] = {
    {"insert_player", "INSERT INTO players (token_hash, created_at) VALUES ($1, $2) RETURNING id"},
    {"find_player", "SELECT id, name, token_hash FROM players WHERE token_hash = $1"},
    {"set_name", "UPDATE players SET name = $2 WHERE id = $1"},
    // Holds one player's submissions one after the other.
    {"lock_player", "SELECT 1 FROM players WHERE id = $1 FOR UPDATE"},
    {"select_score", "SELECT level, seq FROM scores WHERE board = $1 AND player_id = $2"},
    {"next_seq", "SELECT nextval('score_seq')"},
    {"upsert_score",
     "INSERT INTO scores (board, player_id, level, reached_at, verified, seq)"
     " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (board, player_id) DO UPDATE SET"
     " level = excluded.level, reached_at = excluded.reached_at, verified = excluded.verified,"
     " seq = excluded.seq"},
    {"add_level_count",
     "INSERT INTO level_counts VALUES ($1, $2, $3) ON CONFLICT (board, level)"
     " DO UPDATE SET players = level_counts.players + excluded.players"},
    {"add_tie_bucket",
     "INSERT INTO tie_buckets VALUES ($1, $2, $3::bigint >> 10, $4)"
     " ON CONFLICT (board, level, bucket)"
     " DO UPDATE SET players = tie_buckets.players + excluded.players"},
    {"top",
     "SELECT s.player_id, p.name, s.level FROM scores s JOIN players p ON p.id = s.player_id"
     " WHERE s.board = $1 ORDER BY s.level DESC, s.seq LIMIT $2"},
    {"rank_of",
     "SELECT s.level, p.name, 1"
     " + (SELECT COALESCE(SUM(players), 0) FROM level_counts WHERE board = s.board"
     "    AND level > s.level)"
     " + (SELECT COALESCE(SUM(players), 0) FROM tie_buckets WHERE board = s.board"
     "    AND level = s.level AND bucket < (s.seq >> 10))"
     " + (SELECT COUNT(*) FROM scores t WHERE t.board = s.board AND t.level = s.level"
     "    AND t.seq >= ((s.seq >> 10) << 10) AND t.seq < s.seq),"
     " s.seq"
     " FROM scores s JOIN players p ON p.id = s.player_id"
     " WHERE s.board = $1 AND s.player_id = $2"},
    // Neighbours, nearest first: the same level on each side, then the levels beyond.
    {"above_same_level",
     "SELECT s.player_id, p.name, s.level FROM scores s JOIN players p ON p.id = s.player_id"
     " WHERE s.board = $1 AND s.level = $2 AND s.seq < $3 ORDER BY s.seq DESC LIMIT $4"},
    {"above_higher_levels",
     "SELECT s.player_id, p.name, s.level FROM scores s JOIN players p ON p.id = s.player_id"
     " WHERE s.board = $1 AND s.level > $2 ORDER BY s.level, s.seq DESC LIMIT $3"},
    {"below_same_level",
     "SELECT s.player_id, p.name, s.level FROM scores s JOIN players p ON p.id = s.player_id"
     " WHERE s.board = $1 AND s.level = $2 AND s.seq > $3 ORDER BY s.seq LIMIT $4"},
    {"below_lower_levels",
     "SELECT s.player_id, p.name, s.level FROM scores s JOIN players p ON p.id = s.player_id"
     " WHERE s.board = $1 AND s.level < $2 ORDER BY s.level DESC, s.seq LIMIT $3"},
};

// How long calls fail at once after the database was lost, before one tries to connect again.
constexpr auto kDownFor = std::chrono::milliseconds(500);

using ReadTransaction = pqxx::transaction<pqxx::repeatable_read, pqxx::read_only>;

// An unreachable host is given up on after a few seconds, not the system's minutes.
std::string WithConnectTimeout(const std::string& url) {
    if (url.find("connect_timeout=") != std::string::npos) return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=3";
}

}  // namespace

struct PostgresStorage::Connection {
    explicit Connection(const std::string& url) : db(url) {
        for (const Prepared& statement : kStatements) db.prepare(statement.name, statement.sql);
    }
    pqxx::connection db;
};

namespace {

std::unique_ptr<PostgresStorage::Connection> Connect(const std::string& url) {
    return std::make_unique<PostgresStorage::Connection>(url);
}

Status Migrate(pqxx::connection_base& connection, int target) {
    pqxx::work work(connection);
    // Several processes may start at once on one database: one migrates, the others wait.
    work.exec("SELECT pg_advisory_xact_lock(4242031)");
    int version = 0;
    if (!work.exec1("SELECT to_regclass('schema_version') IS NOT NULL")[0].as<bool>()) {
        if (work.exec1("SELECT COUNT(*) FROM information_schema.tables"
                       " WHERE table_schema = current_schema()")[0]
                .as<int64_t>() > 0)
            return Failure{
                "the database holds tables but no schema version: it is not an orbfling-server "
                "database"};
        work.exec(
            "CREATE TABLE schema_version (version INTEGER NOT NULL);"
            "INSERT INTO schema_version VALUES (0)");
    } else {
        version = work.exec1("SELECT version FROM schema_version")[0].as<int>();
    }
    if (version > Storage::kSchemaVersion || version > target)
        return Failure{NewerSchemaMessage(version, target)};
    for (int next = version + 1; next <= target; ++next) {
        work.exec(kMigrations[static_cast<size_t>(next - 1)]);
        work.exec(fmt::format("UPDATE schema_version SET version = {}", next));
    }
    work.commit();
    return {};
}

}  // namespace

// [SECTION] Connections

PostgresStorage::PostgresStorage(std::string url, int connections)
    : url_(WithConnectTimeout(url)),
      pool_(
          connections, [this] { return Connect(url_); },
          [](Connection& connection) { return connection.db.is_open(); }) {}

PostgresStorage::~PostgresStorage() = default;

Expected<std::unique_ptr<Storage>> PostgresStorage::Open(const StorageOptions& options) {
    std::unique_ptr<PostgresStorage> storage(new PostgresStorage(options.db, options.connections));
    try {
        auto connection = Connect(storage->url_);
        Status migrated = Migrate(connection->db, options.schemaVersion);
        if (!migrated) return Failure{migrated.error()};
        storage->pool_.Adopt(std::move(connection));
    } catch (const std::exception& error) {
        // libpq's messages name the host and the user, never the password.
        return Failure{fmt::format("cannot open the PostgreSQL database: {}", error.what())};
    }
    return std::unique_ptr<Storage>(std::move(storage));
}

void PostgresStorage::MarkDown() {
    pool_.CloseIdle();
    std::lock_guard lock(downMutex_);
    downUntil_ = std::chrono::steady_clock::now() + kDownFor;
}

bool PostgresStorage::Down() {
    std::lock_guard lock(downMutex_);
    return std::chrono::steady_clock::now() < downUntil_;
}

template <class T, class Body>
Stored<T> PostgresStorage::Run(const char* what, Body&& body) {
    // A deadlock or a serialization failure is the database asking for the transaction again.
    for (int attempt = 1;; ++attempt) {
        // Refused before it reaches the database: it was lost a moment ago.
        if (Down())
            return StorageFailure{
                StorageFault::Unavailable,
                fmt::format("PostgreSQL: {}: the database was lost a moment ago", what)};
        try {
            ConnectionPool<Connection>::Lease lease(pool_);
            try {
                return body((*lease).db);
            } catch (const pqxx::broken_connection&) {
                lease.Discard();
                throw;
            } catch (const pqxx::in_doubt_error&) {
                lease.Discard();
                throw;
            }
        } catch (const pqxx::broken_connection& error) {
            MarkDown();
            return StorageFailure{StorageFault::Unavailable,
                                  fmt::format("PostgreSQL: {}: {}", what, error.what())};
        } catch (const pqxx::in_doubt_error& error) {
            MarkDown();
            return StorageFailure{StorageFault::Unavailable,
                                  fmt::format("PostgreSQL: {}: {}", what, error.what())};
        } catch (const pqxx::transaction_rollback& error) {
            if (attempt < 3) continue;
            return StorageFailure{StorageFault::Unavailable,
                                  fmt::format("PostgreSQL: {}: {}", what, error.what())};
        } catch (const pqxx::disk_full& error) {
            return StorageFailure{StorageFault::Full,
                                  fmt::format("PostgreSQL: {}: {}", what, error.what())};
        } catch (const std::exception& error) {
            return StorageFailure{StorageFault::Internal,
                                  fmt::format("PostgreSQL: {}: {}", what, error.what())};
        }
    }
}

// [SECTION] Players

Stored<int64_t> PostgresStorage::CreatePlayer(const std::string& tokenHash, int64_t atMs) {
    return Run<int64_t>("create a player", [&](pqxx::connection_base& c) -> Stored<int64_t> {
        pqxx::work work(c);
        int64_t id = work.exec_prepared1("insert_player", tokenHash, atMs)[0].as<int64_t>();
        work.commit();
        return id;
    });
}

Stored<std::optional<PlayerRecord>> PostgresStorage::FindPlayer(const std::string& tokenHash) {
    using Result = std::optional<PlayerRecord>;
    return Run<Result>("find a player", [&](pqxx::connection_base& c) -> Stored<Result> {
        pqxx::read_transaction read(c);
        pqxx::result rows = read.exec_prepared("find_player", tokenHash);
        if (rows.empty()) return Result();
        return Result(PlayerRecord{rows[0][0].as<int64_t>(), rows[0][1].as<std::string>(),
                                   rows[0][2].as<std::string>()});
    });
}

Stored<Done> PostgresStorage::SetName(int64_t playerId, const std::string& name) {
    return Run<Done>("set a name", [&](pqxx::connection_base& c) -> Stored<Done> {
        pqxx::work work(c);
        work.exec_prepared("set_name", playerId, name);
        work.commit();
        return Done{};
    });
}

// [SECTION] Scores

Stored<SubmitOutcome> PostgresStorage::SubmitScore(const ScoreSubmission& score) {
    return Run<SubmitOutcome>(
        "submit a score", [&](pqxx::connection_base& c) -> Stored<SubmitOutcome> {
            pqxx::work work(c);
            work.exec_prepared("lock_player", score.playerId);
            pqxx::result old = work.exec_prepared("select_score", score.board, score.playerId);
            int oldLevel = old.empty() ? -1 : old[0][0].as<int>();
            if (oldLevel >= score.level) {
                work.commit();
                return SubmitOutcome{oldLevel, false};
            }
            int64_t seq = work.exec_prepared1("next_seq")[0].as<int64_t>();
            // Counts move from the old level to the higher new one, always in ascending level
            // order, so two submissions never wait on each other's rows in a circle.
            if (oldLevel >= 0) {
                int64_t oldSeq = old[0][1].as<int64_t>();
                work.exec_prepared("add_level_count", score.board, oldLevel, -1);
                work.exec_prepared("add_tie_bucket", score.board, oldLevel, oldSeq, -1);
            }
            work.exec_prepared("upsert_score", score.board, score.playerId, score.level, score.atMs,
                               score.verified, seq);
            work.exec_prepared("add_level_count", score.board, score.level, 1);
            work.exec_prepared("add_tie_bucket", score.board, score.level, seq, 1);
            work.commit();
            return SubmitOutcome{score.level, true};
        });
}

namespace {

void ReadEntries(const pqxx::result& rows, std::vector<BoardEntry>& into, int64_t firstRank,
                 int64_t step) {
    int64_t rank = firstRank;
    for (const auto& row : rows) {
        into.push_back(
            BoardEntry{rank, row[0].as<int64_t>(), row[1].as<std::string>(), row[2].as<int>()});
        rank += step;
    }
}

}  // namespace

Stored<std::vector<BoardEntry>> PostgresStorage::Top(const std::string& board, int limit) {
    using Result = std::vector<BoardEntry>;
    return Run<Result>("read a board", [&](pqxx::connection_base& c) -> Stored<Result> {
        pqxx::read_transaction read(c);
        Result entries;
        ReadEntries(read.exec_prepared("top", board, limit), entries, 1, 1);
        return entries;
    });
}

Stored<std::optional<BoardEntry>> PostgresStorage::Rank(const std::string& board,
                                                        int64_t playerId) {
    using Result = std::optional<BoardEntry>;
    return Run<Result>("read a rank", [&](pqxx::connection_base& c) -> Stored<Result> {
        pqxx::read_transaction read(c);
        pqxx::result rows = read.exec_prepared("rank_of", board, playerId);
        if (rows.empty()) return Result();
        return Result(BoardEntry{rows[0][2].as<int64_t>(), playerId, rows[0][1].as<std::string>(),
                                 rows[0][0].as<int>()});
    });
}

Stored<std::optional<Neighbourhood>> PostgresStorage::Around(const std::string& board,
                                                             int64_t playerId, int radius) {
    using Result = std::optional<Neighbourhood>;
    return Run<Result>("read a neighbourhood", [&](pqxx::connection_base& c) -> Stored<Result> {
        // One snapshot: the rank and the neighbours agree.
        ReadTransaction read(c);
        pqxx::result mine = read.exec_prepared("rank_of", board, playerId);
        if (mine.empty()) return Result();
        BoardEntry me{mine[0][2].as<int64_t>(), playerId, mine[0][1].as<std::string>(),
                      mine[0][0].as<int>()};
        const int64_t seq = mine[0][3].as<int64_t>();
        Neighbourhood around = GatherAround(me, radius, [&](Reach reach, int limit) {
            std::vector<BoardEntry> entries;
            switch (reach) {
                case Reach::AboveSameLevel:
                    ReadEntries(read.exec_prepared("above_same_level", board, me.level, seq, limit),
                                entries, 0, 0);
                    break;
                case Reach::AboveHigherLevels:
                    ReadEntries(read.exec_prepared("above_higher_levels", board, me.level, limit),
                                entries, 0, 0);
                    break;
                case Reach::BelowSameLevel:
                    ReadEntries(read.exec_prepared("below_same_level", board, me.level, seq, limit),
                                entries, 0, 0);
                    break;
                case Reach::BelowLowerLevels:
                    ReadEntries(read.exec_prepared("below_lower_levels", board, me.level, limit),
                                entries, 0, 0);
                    break;
            }
            return entries;
        });
        return Result(std::move(around));
    });
}

Stored<Done> PostgresStorage::Ping() {
    return Run<Done>("answer a ping", [&](pqxx::connection_base& c) -> Stored<Done> {
        pqxx::nontransaction query(c);
        query.exec("SELECT 1");
        return Done{};
    });
}

}  // namespace server
