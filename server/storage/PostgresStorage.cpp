/*
 * Keeps players, best scores with their rank counts, and the queue of runs to verify in a
 * PostgreSQL database. Open connects, migrates the schema under a lock and gives that first
 * connection to the pool. After that a storage call passes its body to Run, which leases a
 * connection, retries rolled-back transactions and turns exceptions into a StorageFailure. Each
 * body opens its own transaction and, when it writes, must commit it, since leaving without a
 * commit rolls everything back. SubmitScore and Finish share ApplyScore, so the counts in
 * level_counts and tie_buckets move together with the scores they describe.
 */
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
    // 3: runs waiting for verification, the replays behind them (stored once, owned by the
    // first player who sent them) and what the verifiers counted.
    R"sql(
    CREATE TABLE replays (
        id BIGSERIAL PRIMARY KEY,
        hash TEXT NOT NULL UNIQUE,
        player_id BIGINT NOT NULL REFERENCES players (id),
        bytes BYTEA NOT NULL);
    CREATE TABLE submissions (
        id BIGSERIAL PRIMARY KEY,
        board TEXT NOT NULL,
        player_id BIGINT NOT NULL REFERENCES players (id),
        claimed INTEGER NOT NULL,
        replay_hash TEXT NOT NULL REFERENCES replays (hash),
        status TEXT NOT NULL DEFAULT 'queued',
        reason TEXT NOT NULL DEFAULT '',
        level INTEGER NOT NULL DEFAULT 0,
        improved BOOLEAN NOT NULL DEFAULT FALSE,
        attempts INTEGER NOT NULL DEFAULT 0,
        claimed_by TEXT,
        claimed_at BIGINT,
        lease_until BIGINT,
        submitted_at BIGINT NOT NULL,
        finished_at BIGINT,
        UNIQUE (board, replay_hash));
    CREATE INDEX submissions_queued ON submissions (id) WHERE status = 'queued';
    ALTER TABLE scores ADD COLUMN replay_hash TEXT;
    CREATE TABLE verify_stats (
        status TEXT NOT NULL, bucket INTEGER NOT NULL, jobs BIGINT NOT NULL,
        seconds DOUBLE PRECISION NOT NULL, PRIMARY KEY (status, bucket));
    CREATE TABLE workers (name TEXT PRIMARY KEY, seen_at BIGINT NOT NULL);
    )sql",
};
// A tie bucket spans 1024 seq values: seq 2050 belongs to bucket 2, which starts at 2048. The
// shift is written out in the SQL text, so changing the constant alone would make stored buckets
// and queries disagree.
static_assert(kTieBucketBits == 10, "migration 2 and the statements below use shifts of 10");

// A statement's SQL and the name by which exec_prepared finds it.
struct Prepared {
    const char* name;
    const char* sql;
};

// The methods below read result columns by position, so a changed SELECT or RETURNING list needs
// its reader changed too. rank_of adds to 1 the players on higher levels, those in earlier tie
// buckets of the same level, and the rows from the start of the player's own bucket up to their
// seq. With seq 2050, buckets 0 and 1 come from tie_buckets and just seqs 2048 and 2049 are
// counted row by row, so a large tie stays cheap.
const Prepared kStatements[] = {
    {"insert_player", "INSERT INTO players (token_hash, created_at) VALUES ($1, $2) RETURNING id"},
    {"find_player", "SELECT id, name, token_hash FROM players WHERE token_hash = $1"},
    {"set_name", "UPDATE players SET name = $2 WHERE id = $1"},
    // Holds one player's submissions one after the other.
    {"lock_player", "SELECT 1 FROM players WHERE id = $1 FOR UPDATE"},
    {"select_score", "SELECT level, seq FROM scores WHERE board = $1 AND player_id = $2"},
    {"next_seq", "SELECT nextval('score_seq')"},
    {"upsert_score",
     "INSERT INTO scores (board, player_id, level, reached_at, verified, seq, replay_hash)"
     " VALUES ($1, $2, $3, $4, $5, $6, NULLIF($7, '')) ON CONFLICT (board, player_id) DO UPDATE"
     " SET level = excluded.level, reached_at = excluded.reached_at,"
     " verified = excluded.verified, seq = excluded.seq, replay_hash = excluded.replay_hash"},
    {"add_level_count",
     "INSERT INTO level_counts VALUES ($1, $2, $3) ON CONFLICT (board, level)"
     " DO UPDATE SET players = level_counts.players + excluded.players"},
    {"add_tie_bucket",
     "INSERT INTO tie_buckets VALUES ($1, $2, $3::bigint >> 10, $4)"
     " ON CONFLICT (board, level, bucket)"
     " DO UPDATE SET players = tie_buckets.players + excluded.players"},
    {"top",
     "SELECT s.player_id, p.name, s.level, s.verified FROM scores s JOIN players p ON p.id = "
     "s.player_id"
     " WHERE s.board = $1 ORDER BY s.level DESC, s.seq LIMIT $2"},
    {"rank_of",
     "SELECT s.level, p.name, 1"
     " + (SELECT COALESCE(SUM(players), 0) FROM level_counts WHERE board = s.board"
     "    AND level > s.level)"
     " + (SELECT COALESCE(SUM(players), 0) FROM tie_buckets WHERE board = s.board"
     "    AND level = s.level AND bucket < (s.seq >> 10))"
     " + (SELECT COUNT(*) FROM scores t WHERE t.board = s.board AND t.level = s.level"
     "    AND t.seq >= ((s.seq >> 10) << 10) AND t.seq < s.seq),"
     " s.seq, s.verified"
     " FROM scores s JOIN players p ON p.id = s.player_id"
     " WHERE s.board = $1 AND s.player_id = $2"},
    // The verification queue.
    {"insert_replay",
     "INSERT INTO replays (hash, player_id, bytes) VALUES ($1, $2, $3)"
     " ON CONFLICT (hash) DO NOTHING"},
    {"replay_owner", "SELECT player_id FROM replays WHERE hash = $1"},
    {"insert_submission",
     "INSERT INTO submissions (board, player_id, claimed, replay_hash, submitted_at)"
     " VALUES ($1, $2, $3, $4, $5) ON CONFLICT (board, replay_hash) DO NOTHING RETURNING id"},
    {"submission_by_replay",
     "SELECT id, board, player_id, claimed, status, level, improved, reason, attempts"
     " FROM submissions WHERE board = $1 AND replay_hash = $2"},
    {"submission_by_id",
     "SELECT id, board, player_id, claimed, status, level, improved, reason, attempts"
     " FROM submissions WHERE id = $1"},
    {"see_worker",
     "INSERT INTO workers VALUES ($1, $2) ON CONFLICT (name) DO UPDATE SET seen_at = $2"},
    {"give_up_dead_jobs",
     "UPDATE submissions SET status = 'refused', reason = $3, finished_at = $1,"
     " claimed_by = NULL, lease_until = NULL WHERE id IN (SELECT id FROM submissions"
     " WHERE status = 'queued' AND attempts >= $2 AND lease_until < $1 FOR UPDATE SKIP LOCKED)"
     " RETURNING id"},
    // A short transaction: the row lock is held only until the lease is written.
    {"next_job",
     "SELECT id FROM submissions WHERE status = 'queued'"
     " AND (lease_until IS NULL OR lease_until < $1) ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED"},
    {"take_job",
     "UPDATE submissions s SET claimed_by = $2, claimed_at = $3, lease_until = $3::bigint + "
     "$4::bigint,"
     " attempts = attempts + 1 FROM replays r WHERE s.id = $1 AND r.hash = s.replay_hash"
     " RETURNING s.id, s.board, s.player_id, s.claimed, s.replay_hash, s.attempts,"
     " s.submitted_at, r.bytes"},
    {"finish_job",
     "UPDATE submissions SET status = $4, reason = $5, level = $6, finished_at = $7,"
     " claimed_by = NULL, lease_until = NULL"
     " WHERE id = $1 AND claimed_by = $2 AND attempts = $3 AND status = 'queued'"},
    {"set_improved", "UPDATE submissions SET improved = $2 WHERE id = $1"},
    {"add_verify_stat",
     "INSERT INTO verify_stats VALUES ($1, $2, 1, $3) ON CONFLICT (status, bucket)"
     " DO UPDATE SET jobs = verify_stats.jobs + 1, seconds = verify_stats.seconds + $3"},
    {"count_queued", "SELECT COUNT(*) FROM submissions WHERE status = 'queued'"},
    {"verify_stats", "SELECT status, bucket, jobs, seconds FROM verify_stats"},
    {"count_workers", "SELECT COUNT(*) FROM workers WHERE seen_at >= $1"},
    {"entry_replay",
     "SELECT r.bytes FROM scores s JOIN replays r ON r.hash = s.replay_hash"
     " WHERE s.board = $1 AND s.player_id = $2"},
    // Neighbours, nearest first: the same level on each side, then the levels beyond.
    {"above_same_level",
     "SELECT s.player_id, p.name, s.level, s.verified FROM scores s JOIN players p ON p.id = "
     "s.player_id"
     " WHERE s.board = $1 AND s.level = $2 AND s.seq < $3 ORDER BY s.seq DESC LIMIT $4"},
    {"above_higher_levels",
     "SELECT s.player_id, p.name, s.level, s.verified FROM scores s JOIN players p ON p.id = "
     "s.player_id"
     " WHERE s.board = $1 AND s.level > $2 ORDER BY s.level, s.seq DESC LIMIT $3"},
    {"below_same_level",
     "SELECT s.player_id, p.name, s.level, s.verified FROM scores s JOIN players p ON p.id = "
     "s.player_id"
     " WHERE s.board = $1 AND s.level = $2 AND s.seq > $3 ORDER BY s.seq LIMIT $4"},
    {"below_lower_levels",
     "SELECT s.player_id, p.name, s.level, s.verified FROM scores s JOIN players p ON p.id = "
     "s.player_id"
     " WHERE s.board = $1 AND s.level < $2 ORDER BY s.level DESC, s.seq LIMIT $3"},
};

// How long calls fail at once after the database was lost, before one tries to connect again.
constexpr auto kDownFor = std::chrono::milliseconds(500);

using ReadTransaction = pqxx::transaction<pqxx::repeatable_read, pqxx::read_only>;

// An unreachable host is given up on after a few seconds, not the system's minutes.
std::string WithConnectTimeout(const std::string& url) {
    // A timeout already given in the URL wins over the one added here.
    if (url.find("connect_timeout=") != std::string::npos) return url;
    // A URL ending in /game gains "?connect_timeout=3"; one ending in /game?sslmode=require gains
    // "&connect_timeout=3".
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=3";
}

}  // namespace

// A database connection together with its prepared statements. Those belong to one server session,
// so a newly opened connection has to register them all again.
struct PostgresStorage::Connection {
    explicit Connection(const std::string& url) : db(url) {
        for (const Prepared& statement : kStatements) db.prepare(statement.name, statement.sql);
    }
    pqxx::connection db;
};

namespace {

// Throws when the server can't be reached. From a Lease the exception goes on to Run, and in Open
// it becomes a Failure.
std::unique_ptr<PostgresStorage::Connection> Connect(const std::string& url) {
    return std::make_unique<PostgresStorage::Connection>(url);
}

// Brings the schema up to `target` in a single transaction. An early return or an exception
// destroys `work` uncommitted, which undoes the tables made so far and releases the advisory lock,
// so a failed start leaves the database as it was.
Status Migrate(pqxx::connection_base& connection, int target) {
    pqxx::work work(connection);
    // Several processes may start at once on one database: one migrates, the others wait.
    work.exec("SELECT pg_advisory_xact_lock(4242031)");
    // Stays 0 for a database that has no schema_version table yet, so the loop starts with
    // migration 1.
    int version = 0;
    // to_regclass answers NULL for a missing table, where selecting from it would raise an error
    // and abort the transaction.
    if (!work.exec1("SELECT to_regclass('schema_version') IS NOT NULL")[0].as<bool>()) {
        // Counted before schema_version is created, because that table would otherwise be counted
        // itself. Just an empty schema goes on to be filled.
        if (work.exec1("SELECT COUNT(*) FROM information_schema.tables"
                       " WHERE table_schema = current_schema()")[0]
                .as<int64_t>() > 0)
            return Failure{
                "the database holds tables but no schema version: it is not an orbfling-server "
                "database"};
        // Starting at 0 gives the UPDATE in the loop a row to change.
        work.exec(
            "CREATE TABLE schema_version (version INTEGER NOT NULL);"
            "INSERT INTO schema_version VALUES (0)");
    } else {
        version = work.exec1("SELECT version FROM schema_version")[0].as<int>();
    }
    // Migrations go upwards only, so a database at version 3 opened with target 2 is refused
    // rather than used with a schema the caller didn't ask for.
    if (version > Storage::kSchemaVersion || version > target)
        return Failure{NewerSchemaMessage(version, target)};
    // From version 1 to target 3 this runs kMigrations[1] and kMigrations[2], recording 2 and then
    // 3. At the target already, it runs nothing.
    for (int next = version + 1; next <= target; ++next) {
        work.exec(kMigrations[static_cast<size_t>(next - 1)]);
        // Written in the same transaction as the migration, so the recorded number can't get ahead
        // of the tables or fall behind them.
        work.exec(fmt::format("UPDATE schema_version SET version = {}", next));
    }
    // Also ends the advisory lock, which lets the next waiting process read the new version and
    // find nothing left to do.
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

// Defined here because the pool's unique_ptrs need the complete Connection type to delete it.
PostgresStorage::~PostgresStorage() = default;

// Connects outside the pool, so that no storage call can run before the migration is done.
// Failures come back as a message and not as an exception, and the half-built storage is destroyed
// on the way out.
Expected<std::unique_ptr<Storage>> PostgresStorage::Open(const StorageOptions& options) {
    std::unique_ptr<PostgresStorage> storage(new PostgresStorage(options.db, options.connections));
    try {
        auto connection = Connect(storage->url_);
        Status migrated = Migrate(connection->db, options.schemaVersion);
        if (!migrated) return Failure{migrated.error()};
        // The adopted connection counts towards the pool's maximum: with 4 connections configured,
        // three more can be opened.
        storage->pool_.Adopt(std::move(connection));
    } catch (const std::exception& error) {
        // libpq's messages name the host and the user, never the password.
        return Failure{fmt::format("cannot open the PostgreSQL database: {}", error.what())};
    }
    return std::unique_ptr<Storage>(std::move(storage));
}

// Called when a connection breaks. Idle connections are closed since they probably broke with it,
// and for the next 500 ms Run refuses calls at once, so the serving threads don't each wait for a
// connect timeout. The pool's mutex is released before downMutex_ is taken, so the two are not
// held together. A further loss moves the end of the window forward.
void PostgresStorage::MarkDown() {
    pool_.CloseIdle();
    std::lock_guard lock(downMutex_);
    downUntil_ = std::chrono::steady_clock::now() + kDownFor;
}

// The window ends by itself once the clock passes downUntil_, with no flag to reset. The next call
// then tries a real connection, and if that fails MarkDown starts a new window.
bool PostgresStorage::Down() {
    std::lock_guard lock(downMutex_);
    return std::chrono::steady_clock::now() < downUntil_;
}

// Runs `body` on a leased connection and returns its result, or a StorageFailure naming `what`.
// The body may be called up to three times, so its effects must stay inside the transaction it
// opens, and anything it builds up must be local to the call. The handlers go from specific to
// general, as the first match is taken and std::exception would catch them all.
template <class T, class Body>
Stored<T> PostgresStorage::Run(const char* what, Body&& body) {
    // A deadlock or a serialization failure is the database asking for the transaction again.
    for (int attempt = 1;; ++attempt) {
        // Refused before it reaches the database: it was lost a moment ago.
        if (Down())
            return StorageFailure{
                StorageFault::Unavailable,
                fmt::format("PostgreSQL: {}: the database was lost a moment ago", what)};
        // Two nested try blocks, because Discard needs the lease and the lease is gone in the
        // outer handlers. By then its destructor has given up the pool slot, so MarkDown and a
        // retry work without holding a connection. A failed connect inside the Lease constructor
        // skips the inner block and lands in the outer handlers directly.
        try {
            ConnectionPool<Connection>::Lease lease(pool_);
            try {
                return body((*lease).db);
            } catch (const pqxx::broken_connection&) {
                // Closing it here makes the lease's destructor lower the pool's open count, which
                // leaves room for a fresh connection.
                lease.Discard();
                throw;
            } catch (const pqxx::in_doubt_error&) {
                // The connection was lost while a commit was under way, so it must not go back to
                // the pool either.
                lease.Discard();
                throw;
            }
        } catch (const pqxx::broken_connection& error) {
            MarkDown();
            return StorageFailure{StorageFault::Unavailable,
                                  fmt::format("PostgreSQL: {}: {}", what, error.what())};
        } catch (const pqxx::in_doubt_error& error) {
            // Whether the commit took effect is unknown. The body isn't repeated, because a second
            // run could apply the same change twice; the caller gets Unavailable instead.
            MarkDown();
            return StorageFailure{StorageFault::Unavailable,
                                  fmt::format("PostgreSQL: {}: {}", what, error.what())};
        } catch (const pqxx::transaction_rollback& error) {
            // The server has undone the whole transaction, so the body can start afresh. Attempts
            // 1 and 2 loop back, through the Down check and with a new lease; the third failure is
            // reported.
            if (attempt < 3) continue;
            return StorageFailure{StorageFault::Unavailable,
                                  fmt::format("PostgreSQL: {}: {}", what, error.what())};
        } catch (const pqxx::disk_full& error) {
            // Kept apart from Internal so that a caller can tell a full disk from other errors.
            return StorageFailure{StorageFault::Full,
                                  fmt::format("PostgreSQL: {}: {}", what, error.what())};
        } catch (const std::exception& error) {
            // Takes the rest, such as a broken constraint, a missing row in exec_prepared1 or the
            // exception Enqueue throws. None of these is retried, and the connection returns to
            // the pool if it is still open.
            return StorageFailure{StorageFault::Internal,
                                  fmt::format("PostgreSQL: {}: {}", what, error.what())};
        }
    }
}

// [SECTION] Players

Stored<int64_t> PostgresStorage::CreatePlayer(const std::string& tokenHash, int64_t atMs) {
    return Run<int64_t>("create a player", [&](pqxx::connection_base& c) -> Stored<int64_t> {
        pqxx::work work(c);
        // token_hash is UNIQUE, so a hash already in use throws here and the caller gets an
        // Internal failure, not the id of the existing player.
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
        // An unknown token is a successful answer holding no player; a StorageFailure means the
        // lookup itself didn't work.
        if (rows.empty()) return Result();
        return Result(PlayerRecord{rows[0][0].as<int64_t>(), rows[0][1].as<std::string>(),
                                   rows[0][2].as<std::string>()});
    });
}

Stored<Done> PostgresStorage::SetName(int64_t playerId, const std::string& name) {
    return Run<Done>("set a name", [&](pqxx::connection_base& c) -> Stored<Done> {
        pqxx::work work(c);
        // An id without a row updates nothing and still answers Done.
        work.exec_prepared("set_name", playerId, name);
        work.commit();
        return Done{};
    });
}

// [SECTION] Scores

namespace {

// One submission inside an open transaction, which it leaves open.
SubmitOutcome ApplyScore(pqxx::work& work, const ScoreSubmission& score) {
    // Taken before the old score is read. Without it, two submissions of one player could read the
    // same old level and both subtract it from the counts. The lock lasts until the caller's
    // transaction ends.
    work.exec_prepared("lock_player", score.playerId);
    pqxx::result old = work.exec_prepared("select_score", score.board, score.playerId);
    // -1 stands for no score yet, so that a first score at level 0 still counts as an improvement.
    int oldLevel = old.empty() ? -1 : old[0][0].as<int>();
    // An equal level changes nothing, so the player keeps the earlier seq and with it the place
    // among ties. A player at 7 who sends 7 again gets level 7, not improved.
    if (oldLevel >= score.level) return SubmitOutcome{oldLevel, false};
    // The seq orders players on the same level: a later score gets a higher number and ranks
    // below. A rollback leaves a gap in the sequence, which does no harm because only the order
    // matters.
    int64_t seq = work.exec_prepared1("next_seq")[0].as<int64_t>();
    // Counts move from the old level to the higher new one, always in ascending level
    // order, so two submissions never wait on each other's rows in a circle.
    if (oldLevel >= 0) {
        // The old seq tells which tie bucket the player leaves. Going from level 5 with seq 2050
        // to level 7 with seq 4100 takes one from bucket 2 of level 5 and adds one to bucket 4 of
        // level 7.
        int64_t oldSeq = old[0][1].as<int64_t>();
        work.exec_prepared("add_level_count", score.board, oldLevel, -1);
        work.exec_prepared("add_tie_bucket", score.board, oldLevel, oldSeq, -1);
    }
    // Replaces the player's single row for this board. A blank replay hash is stored as NULL, so
    // entry_replay's join finds no replay for that score.
    work.exec_prepared("upsert_score", score.board, score.playerId, score.level, score.atMs,
                       score.verified, seq, score.replayHash);
    // With these two additions the counts match the scores table again. rank_of trusts them
    // without checking, so they have to be committed together with the row above.
    work.exec_prepared("add_level_count", score.board, score.level, 1);
    work.exec_prepared("add_tie_bucket", score.board, score.level, seq, 1);
    return SubmitOutcome{score.level, true};
}

}  // namespace

Stored<SubmitOutcome> PostgresStorage::SubmitScore(const ScoreSubmission& score) {
    return Run<SubmitOutcome>("submit a score",
                              [&](pqxx::connection_base& c) -> Stored<SubmitOutcome> {
                                  pqxx::work work(c);
                                  const SubmitOutcome outcome = ApplyScore(work, score);
                                  // Reached without an improvement too, where it merely releases
                                  // the player's lock.
                                  work.commit();
                                  return outcome;
                              });
}

namespace {

// Appends rows of player id, name, level and verified, in that order. Ranks begin at `firstRank`
// and grow by `step`: Top passes 1 and 1 for ranks 1, 2, 3, while Around passes 0 and 0, as its
// queries don't know the ranks.
void ReadEntries(const pqxx::result& rows, std::vector<BoardEntry>& into, int64_t firstRank,
                 int64_t step) {
    int64_t rank = firstRank;
    for (const auto& row : rows) {
        into.push_back(BoardEntry{rank, row[0].as<int64_t>(), row[1].as<std::string>(),
                                  row[2].as<int>(), row[3].as<bool>()});
        rank += step;
    }
}

}  // namespace

Stored<std::vector<BoardEntry>> PostgresStorage::Top(const std::string& board, int limit) {
    using Result = std::vector<BoardEntry>;
    return Run<Result>("read a board", [&](pqxx::connection_base& c) -> Stored<Result> {
        pqxx::read_transaction read(c);
        Result entries;
        // The statement sorts by level and then seq, the order rank_of counts in, so a row's
        // position is its rank. Players on the same level get different ranks.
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
        // No row means that the player has no score on this board, which is not a failure.
        if (rows.empty()) return Result();
        // rank_of returns level, name, rank, seq and verified, so the rank is column 2 and column
        // 3 isn't needed here.
        return Result(BoardEntry{rows[0][2].as<int64_t>(), playerId, rows[0][1].as<std::string>(),
                                 rows[0][0].as<int>(), rows[0][4].as<bool>()});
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
                      mine[0][0].as<int>(), mine[0][4].as<bool>()};
        // Separates the player from others on the same level: a smaller seq stands above, a larger
        // one below.
        const int64_t seq = mine[0][3].as<int64_t>();
        // GatherAround decides which directions to ask for and how many rows of each; this
        // callback runs the matching query in the still open snapshot. Rows come nearest first:
        // for a player with seq 20 tied with seqs 18, 19 and 25, the upward query gives 19, 18 and
        // the downward one 25.
        Neighbourhood around = GatherAround(me, radius, [&](Reach reach, int limit) {
            std::vector<BoardEntry> entries;
            switch (reach) {
                case Reach::AboveSameLevel:
                    ReadEntries(read.exec_prepared("above_same_level", board, me.level, seq, limit),
                                entries, 0, 0);
                    break;
                // Walks away from the player: the lowest of the higher levels comes first, and its
                // latest seq before its earliest, because the latest ranks directly above.
                case Reach::AboveHigherLevels:
                    ReadEntries(read.exec_prepared("above_higher_levels", board, me.level, limit),
                                entries, 0, 0);
                    break;
                case Reach::BelowSameLevel:
                    ReadEntries(read.exec_prepared("below_same_level", board, me.level, seq, limit),
                                entries, 0, 0);
                    break;
                // The mirror image: the highest of the lower levels first, and within it the
                // earliest seq.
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
        // A nontransaction sends the query without a BEGIN and COMMIT around it. Passing through
        // Run means that a ping also fails at once while the database is marked down, and that a
        // failing ping can mark it down.
        pqxx::nontransaction query(c);
        query.exec("SELECT 1");
        return Done{};
    });
}

// [SECTION] The verification queue

namespace {

// Expects the column order shared by submission_by_replay and submission_by_id; the two statements
// and this function have to change together.
SubmissionRecord ReadSubmission(const pqxx::row& row) {
    SubmissionRecord r;
    r.id = row[0].as<int64_t>();
    r.board = row[1].as<std::string>();
    r.playerId = row[2].as<int64_t>();
    r.claimedLevel = row[3].as<int>();
    r.status = StatusFromName(row[4].as<std::string>());
    r.level = row[5].as<int>();
    r.improved = row[6].as<bool>();
    r.reason = row[7].as<std::string>();
    r.attempts = row[8].as<int>();
    return r;
}

// A BYTEA field arrives as escaped text, so reading it as a plain string would give the escapes.
// binarystring decodes it, and zero bytes survive in the copy.
std::string Bytes(const pqxx::field& field) {
    const pqxx::binarystring bytes(field);
    return bytes.str();
}

// Adds one job and its seconds to the row for this status and duration bucket. It is part of the
// caller's transaction, so a job counts only if its outcome is committed.
void AddVerifyStat(pqxx::work& work, SubmissionStatus status, double seconds) {
    work.exec_prepared("add_verify_stat", StatusName(status),
                       static_cast<int>(VerifyBucketOf(seconds)), seconds);
}

// Stored by Claim as the reason of a run whose attempts are used up.
const std::string kGaveUp =
    fmt::format("the verifier stopped on this run {} times without an answer", kMaxAttempts);

}  // namespace

// Stores the replay once per hash, checks who owns it, then queues it once per board. Sending the
// same run again is therefore harmless for its owner and yields the submission already there.
Stored<EnqueueOutcome> PostgresStorage::Enqueue(const RunSubmission& run) {
    return Run<EnqueueOutcome>(
        "queue a run", [&](pqxx::connection_base& c) -> Stored<EnqueueOutcome> {
            pqxx::work work(c);
            // A second sender of the same bytes waits here for the first one's commit, then
            // finds them owned.
            work.exec_prepared("insert_replay", run.replayHash, run.playerId,
                               pqxx::binarystring(run.replay.data(), run.replay.size()));
            // An insert that hits an existing hash does nothing and doesn't say whose it is, so
            // the owner is read back in both cases.
            const int64_t owner =
                work.exec_prepared1("replay_owner", run.replayHash)[0].as<int64_t>();
            // Leaving without a commit loses nothing: a different owner means that the hash
            // already existed and no replay was inserted.
            if (owner != run.playerId)
                return EnqueueOutcome{EnqueueOutcome::Kind::TakenByAnother, {}};
            // Returns no row if this replay is already queued or finished on this board. The same
            // player may still send it to another board, as the uniqueness covers board and hash
            // together.
            pqxx::result inserted = work.exec_prepared("insert_submission", run.board, run.playerId,
                                                       run.claimedLevel, run.replayHash, run.atMs);
            EnqueueOutcome outcome;
            outcome.submission.board = run.board;
            outcome.submission.playerId = run.playerId;
            outcome.submission.claimedLevel = run.claimedLevel;
            if (!inserted.empty()) {
                outcome.submission.id = inserted[0][0].as<int64_t>();
            } else {
                pqxx::result existing =
                    work.exec_prepared("submission_by_replay", run.board, run.replayHash);
                // Thrown rather than returned, so that the transaction rolls back and Run reports
                // an Internal failure.
                if (existing.empty())
                    throw std::runtime_error("a submission vanished while it was read");
                outcome.kind = EnqueueOutcome::Kind::Resubmitted;
                // The stored record replaces what was filled in from `run`. If the first sending
                // claimed level 12 and this one claims 15, the answer says 12, along with any
                // verdict already reached.
                outcome.submission = ReadSubmission(existing[0]);
            }
            work.commit();
            return outcome;
        });
}

Stored<std::optional<SubmissionRecord>> PostgresStorage::FindSubmission(int64_t id) {
    using Result = std::optional<SubmissionRecord>;
    return Run<Result>("read a submission", [&](pqxx::connection_base& c) -> Stored<Result> {
        pqxx::read_transaction read(c);
        pqxx::result rows = read.exec_prepared("submission_by_id", id);
        if (rows.empty()) return Result();
        return Result(ReadSubmission(rows[0]));
    });
}

// Gives the worker the oldest available run under a lease of `leaseMs`, or nothing if none is
// available. Verification happens after this transaction, so a worker that dies holds no lock and
// its run becomes available when the lease runs out.
Stored<std::optional<VerifyJob>> PostgresStorage::Claim(const std::string& worker, int64_t nowMs,
                                                        int64_t leaseMs) {
    using Result = std::optional<VerifyJob>;
    return Run<Result>("claim a run", [&](pqxx::connection_base& c) -> Stored<Result> {
        pqxx::work work(c);
        // Recorded even if there turns out to be no work, so that idle workers still count as
        // alive in Stats.
        work.exec_prepared("see_worker", worker, nowMs);
        // Has to come before next_job, which doesn't look at the number of attempts and would hand
        // out a run that has already used up its share. Runs on their last attempt are left alone
        // until that lease has expired.
        pqxx::result givenUp =
            work.exec_prepared("give_up_dead_jobs", nowMs, kMaxAttempts, kGaveUp);
        // No verifier reported a time for these, so they add a refusal but no seconds.
        for (size_t i = 0; i < givenUp.size(); ++i)
            AddVerifyStat(work, SubmissionStatus::Refused, 0);
        // Rows locked by another claim are skipped, so two workers asking at once get different
        // runs instead of one waiting for the other.
        pqxx::result next = work.exec_prepared("next_job", nowMs);
        Result job;
        if (!next.empty()) {
            // Claimed at 10000 with a lease of 30000, the run is held until 40000 and can be taken
            // again from 40001, since next_job compares with a strict less-than. The attempts
            // value returned is already raised, so a first claim carries 1.
            pqxx::row row =
                work.exec_prepared1("take_job", next[0][0].as<int64_t>(), worker, nowMs, leaseMs);
            job = VerifyJob{};
            job->id = row[0].as<int64_t>();
            job->board = row[1].as<std::string>();
            job->playerId = row[2].as<int64_t>();
            job->claimedLevel = row[3].as<int>();
            job->replayHash = row[4].as<std::string>();
            job->attempt = row[5].as<int>();
            job->atMs = row[6].as<int64_t>();
            job->replay = Bytes(row[7]);
            job->worker = worker;
        }
        // Needed without a job as well, to keep the worker's sighting and the runs given up.
        work.commit();
        return job;
    });
}

// Records a verdict, the score it earns and its statistics in one transaction, so none of them can
// exist without the others. Returns false if the job is no longer held under this claim.
Stored<bool> PostgresStorage::Finish(const VerifyJob& job, const JobVerdict& verdict,
                                     int64_t nowMs) {
    return Run<bool>("finish a run", [&](pqxx::connection_base& c) -> Stored<bool> {
        pqxx::work work(c);
        const SubmissionStatus status =
            verdict.verified ? SubmissionStatus::Verified : SubmissionStatus::Refused;
        // The attempt number matters as well as the worker's name: a worker that lost attempt 1
        // and claimed the run again as attempt 2 can't close it with the old verdict. The lease
        // time isn't compared, so a late verdict still counts if nobody has claimed the run since.
        pqxx::result finished =
            work.exec_prepared("finish_job", job.id, job.worker, job.attempt, StatusName(status),
                               verdict.reason, verdict.verified ? verdict.level : 0, nowMs);
        // Another worker holds the job now (this one's lease ran out): its verdict counts.
        if (finished.affected_rows() == 0) return false;
        if (verdict.verified) {
            // Uses the level the verifier found, not the one claimed. The score is dated by
            // job.atMs, the time the run was submitted, but ApplyScore draws the seq now, so ties
            // are ordered by when runs are verified.
            const SubmitOutcome outcome =
                ApplyScore(work, ScoreSubmission{job.board, job.playerId, verdict.level, true,
                                                 job.atMs, job.replayHash});
            // Whether the run beat the player's earlier best is known only after ApplyScore has
            // compared them.
            work.exec_prepared("set_improved", job.id, outcome.improved);
        }
        // A stale verdict has already returned above, so one run isn't counted twice.
        AddVerifyStat(work, status, verdict.seconds);
        work.commit();
        return true;
    });
}

// Each query here sees the database at its own moment, so a run finished in between can make the
// queue length and the totals differ slightly.
Stored<QueueStats> PostgresStorage::Stats(int64_t nowMs) {
    return Run<QueueStats>("read the queue", [&](pqxx::connection_base& c) -> Stored<QueueStats> {
        pqxx::read_transaction read(c);
        QueueStats stats;
        // Zeroed first, as verify_stats has rows just for buckets that have received a job.
        stats.buckets.assign(kVerifyBucketCount, 0);
        stats.queued = read.exec_prepared1("count_queued")[0].as<int64_t>();
        for (const auto& row : read.exec_prepared("verify_stats")) {
            const int64_t jobs = row[2].as<int64_t>();
            // Any status other than Verified is added to the refused total.
            const SubmissionStatus status = StatusFromName(row[0].as<std::string>());
            (status == SubmissionStatus::Verified ? stats.verified : stats.refused) += jobs;
            const int bucket = row[1].as<int>();
            // A bucket number outside the current range is left out of the histogram, which
            // prevents a write past the vector; its jobs and seconds still count in the totals.
            if (bucket >= 0 && bucket < static_cast<int>(kVerifyBucketCount))
                stats.buckets[static_cast<size_t>(bucket)] += jobs;
            stats.secondsSum += row[3].as<double>();
        }
        // workers.seen_at is refreshed by Claim alone, so a worker busy with one run for longer
        // than kWorkerAliveMs drops out of this count until it claims again.
        stats.workersAlive =
            read.exec_prepared1("count_workers", nowMs - kWorkerAliveMs)[0].as<int64_t>();
        return stats;
    });
}

Stored<std::optional<std::string>> PostgresStorage::ReplayOf(const std::string& board,
                                                             int64_t playerId) {
    using Result = std::optional<std::string>;
    return Run<Result>("read a replay", [&](pqxx::connection_base& c) -> Stored<Result> {
        pqxx::read_transaction read(c);
        pqxx::result rows = read.exec_prepared("entry_replay", board, playerId);
        // Empty both for a player without a score on the board and for a score stored without a
        // replay, because the join matches neither.
        if (rows.empty()) return Result();
        return Result(Bytes(rows[0][0]));
    });
}

}  // namespace server
