// The leaderboard's storage: one interface, one backend per database (SqliteStorage,
// PostgresStorage). Every call is safe from any thread; a failure is a value, never an exception.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace server {

/// Why storage could not answer; the API turns each into a status (503 for the first two).
enum class StorageFault {
    Unavailable,  ///< the database cannot be reached or is busy: try again later
    Full,         ///< the disk is full: nothing was written
    Internal,     ///< anything else (a bug, a damaged database)
};

struct StorageFailure {
    StorageFault fault = StorageFault::Internal;
    /// One line for the server's log: never holds a token or a request body.
    std::string message;
};

/// A value or the failure that stopped it.
template <class T>
class Stored {
  public:
    Stored(T value) : result_(std::move(value)) {}
    Stored(StorageFailure failure) : result_(std::move(failure)) {}
    bool ok() const { return result_.index() == 0; }
    T& value() { return std::get<0>(result_); }
    const T& value() const { return std::get<0>(result_); }
    const StorageFailure& failure() const { return std::get<1>(result_); }

  private:
    std::variant<T, StorageFailure> result_;
};

struct Done {};

struct PlayerRecord {
    int64_t id = 0;
    std::string name;
    /// Hex SHA-256 of the player's token, as stored.
    std::string tokenHash;
};

/// One line of a board: 1-based rank; equal levels rank by who reached them first.
struct BoardEntry {
    int64_t rank = 0;
    int64_t playerId = 0;
    std::string name;
    int level = 0;
};

struct ScoreSubmission {
    std::string board;
    int64_t playerId = 0;
    int level = 0;
    /// Whether a replay proved the level; false until scores come with replays.
    bool verified = false;
    /// Unix time in milliseconds, kept as when the level was reached.
    int64_t atMs = 0;
};

struct SubmitOutcome {
    /// The player's best on the board after this submission.
    int best = 0;
    /// Whether this submission raised it (a board keeps each player's best).
    bool improved = false;
};

/// Around a player: their own entry and up to `radius` neighbours each side, in rank order.
struct Neighbourhood {
    BoardEntry me;
    std::vector<BoardEntry> entries;
};

class Storage {
  public:
    virtual ~Storage() = default;

    /// The schema version this build writes; an older database is upgraded to it at open.
    static constexpr int kSchemaVersion = 2;

    /// A new anonymous player holding the token whose hash is given; answers their id.
    virtual Stored<int64_t> CreatePlayer(const std::string& tokenHash, int64_t atMs) = 0;
    /// The player whose token has this hash, or nothing.
    virtual Stored<std::optional<PlayerRecord>> FindPlayer(const std::string& tokenHash) = 0;
    virtual Stored<Done> SetName(int64_t playerId, const std::string& name) = 0;
    /// Keeps the level when it beats the player's best on the board; one transaction.
    virtual Stored<SubmitOutcome> SubmitScore(const ScoreSubmission& score) = 0;
    /// The first `limit` entries of the board.
    virtual Stored<std::vector<BoardEntry>> Top(const std::string& board, int limit) = 0;
    /// The player's entry, or nothing when they have no score on the board.
    virtual Stored<std::optional<BoardEntry>> Rank(const std::string& board, int64_t playerId) = 0;
    virtual Stored<std::optional<Neighbourhood>> Around(const std::string& board, int64_t playerId,
                                                        int radius) = 0;
    /// Whether the database answers a trivial query now.
    virtual Stored<Done> Ping() = 0;
};

}  // namespace server
