// The leaderboard's storage: one interface, one backend per database (SqliteStorage,
// PostgresStorage). Every call is safe from any thread; a failure is a value, never an exception.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    /// Whether a replay proved the level; false only for scores kept from before replays.
    bool verified = false;
};

struct ScoreSubmission {
    std::string board;
    int64_t playerId = 0;
    int level = 0;
    /// Whether a replay proved the level; false until scores come with replays.
    bool verified = false;
    /// Unix time in milliseconds, kept as when the level was reached.
    int64_t atMs = 0;
    /// The replay that proved it (its hash), empty for none; watchers fetch it by the entry.
    std::string replayHash;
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

// [SECTION] The verification queue

enum class SubmissionStatus { Queued, Verified, Refused };

/// "queued", "verified", "refused": as the API shows a status and the databases store it.
inline const char* StatusName(SubmissionStatus status) {
    switch (status) {
        case SubmissionStatus::Verified:
            return "verified";
        case SubmissionStatus::Refused:
            return "refused";
        case SubmissionStatus::Queued:
            break;
    }
    return "queued";
}
inline SubmissionStatus StatusFromName(std::string_view name) {
    if (name == "verified") return SubmissionStatus::Verified;
    if (name == "refused") return SubmissionStatus::Refused;
    return SubmissionStatus::Queued;
}

/// A run entering the queue: its replay's bytes and their hash (hex SHA-256), which the
/// replay is stored under once, owned by the first player who sent it.
struct RunSubmission {
    std::string board;
    int64_t playerId = 0;
    int claimedLevel = 0;
    std::string replay;
    std::string replayHash;
    int64_t atMs = 0;
};

struct SubmissionRecord {
    int64_t id = 0;
    std::string board;
    int64_t playerId = 0;
    int claimedLevel = 0;
    SubmissionStatus status = SubmissionStatus::Queued;
    /// With Verified: the level the replay reached, and whether it became the player's best.
    int level = 0;
    bool improved = false;
    /// With Refused: why, one line.
    std::string reason;
    int attempts = 0;
};

struct EnqueueOutcome {
    enum class Kind {
        Queued,         ///< a new submission
        Resubmitted,    ///< this player sent these bytes to this board before: that one
        TakenByAnother  ///< another player sent these bytes first: nothing stored
    };
    Kind kind = Kind::Queued;
    SubmissionRecord submission;
};

/// A claimed submission: the worker holds it until `leaseUntilMs`, and only the holder of this
/// claim (worker and attempt) can finish it.
struct VerifyJob {
    int64_t id = 0;
    std::string board;
    int64_t playerId = 0;
    int claimedLevel = 0;
    std::string replay;
    std::string replayHash;
    std::string worker;
    int attempt = 0;
    int64_t atMs = 0;
};

struct JobVerdict {
    bool verified = false;
    int level = 0;
    std::string reason;
    /// Seconds the verification took, for the histogram.
    double seconds = 0;
};

struct QueueStats {
    int64_t queued = 0;
    int64_t verified = 0;
    int64_t refused = 0;
    /// Verification seconds: counts per bucket of kVerifyBuckets (the last is +Inf), and sum.
    std::vector<int64_t> buckets;
    double secondsSum = 0;
    /// Workers that asked for work within the last kWorkerAliveMs.
    int64_t workersAlive = 0;
};

/// Upper bounds of the verification-time histogram, in seconds.
inline constexpr double kVerifyBuckets[] = {0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30};
inline constexpr size_t kVerifyBucketCount = sizeof kVerifyBuckets / sizeof kVerifyBuckets[0] + 1;
inline constexpr int64_t kWorkerAliveMs = 30000;
/// A job claimed this many times without finishing (its workers died on it) is refused.
inline constexpr int kMaxAttempts = 3;

/// The histogram bucket of a verification that took `seconds`.
inline size_t VerifyBucketOf(double seconds) {
    size_t bucket = 0;
    while (bucket + 1 < kVerifyBucketCount && seconds > kVerifyBuckets[bucket]) ++bucket;
    return bucket;
}

class Storage {
  public:
    virtual ~Storage() = default;

    /// The schema version this build writes; an older database is upgraded to it at open.
    static constexpr int kSchemaVersion = 3;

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

    /// Puts a run in the verification queue, unless this player sent these bytes to this board
    /// before (answers that submission) or another player sent them first (stores nothing).
    virtual Stored<EnqueueOutcome> Enqueue(const RunSubmission& run) = 0;
    virtual Stored<std::optional<SubmissionRecord>> FindSubmission(int64_t id) = 0;
    /// Claims the oldest queued submission nobody holds (or whose holder's lease ran out) for
    /// `worker` until nowMs + leaseMs; nothing when the queue is empty. A job whose lease ran
    /// out kMaxAttempts times is refused instead of handed out again. Also counts the worker
    /// as alive.
    virtual Stored<std::optional<VerifyJob>> Claim(const std::string& worker, int64_t nowMs,
                                                   int64_t leaseMs) = 0;
    /// Records the verdict if `job`'s claim still holds (false: another worker has it now, and
    /// nothing was written). A verified run's score goes on the board at the reproduced level
    /// in the same transaction.
    virtual Stored<bool> Finish(const VerifyJob& job, const JobVerdict& verdict, int64_t nowMs) = 0;
    virtual Stored<QueueStats> Stats(int64_t nowMs) = 0;
    /// The replay behind the player's entry on the board, or nothing.
    virtual Stored<std::optional<std::string>> ReplayOf(const std::string& board,
                                                        int64_t playerId) = 0;
};

}  // namespace server
