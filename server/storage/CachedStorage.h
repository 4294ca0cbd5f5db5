// A short-lived cache of each board's top in front of any storage: the top is what every
// player's board screen asks for, and the same for all of them. A score or a name that changes
// it through this process drops the board's copy at once; one written by another server
// process on the same database shows within `ttl`. Everything else passes straight through.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "storage/Storage.h"

namespace server {

class CachedStorage final : public Storage {
  public:
    using Clock = std::chrono::steady_clock;

    /// The top `kDepth` of a board is kept; any shorter top is cut from it.
    static constexpr int kDepth = 100;

    CachedStorage(std::unique_ptr<Storage> inner, std::chrono::milliseconds ttl,
                  std::function<Clock::time_point()> clock = Clock::now);

    Stored<int64_t> CreatePlayer(const std::string& tokenHash, int64_t atMs) override;
    Stored<std::optional<PlayerRecord>> FindPlayer(const std::string& tokenHash) override;
    Stored<Done> SetName(int64_t playerId, const std::string& name) override;
    Stored<SubmitOutcome> SubmitScore(const ScoreSubmission& score) override;
    Stored<std::vector<BoardEntry>> Top(const std::string& board, int limit) override;
    Stored<std::optional<BoardEntry>> Rank(const std::string& board, int64_t playerId) override;
    Stored<std::optional<Neighbourhood>> Around(const std::string& board, int64_t playerId,
                                                int radius) override;
    Stored<Done> Ping() override;
    Stored<EnqueueOutcome> Enqueue(const RunSubmission& run) override;
    Stored<std::optional<SubmissionRecord>> FindSubmission(int64_t id) override;
    Stored<std::optional<VerifyJob>> Claim(const std::string& worker, int64_t nowMs,
                                           int64_t leaseMs) override;
    Stored<bool> Finish(const VerifyJob& job, const JobVerdict& verdict, int64_t nowMs) override;
    Stored<QueueStats> Stats(int64_t nowMs) override;
    Stored<std::optional<std::string>> ReplayOf(const std::string& board,
                                                int64_t playerId) override;

  private:
    struct Copy {
        Clock::time_point at;
        std::shared_ptr<const std::vector<BoardEntry>> entries;
    };
    static constexpr size_t kMaxBoards = 64;

    std::unique_ptr<Storage> inner_;
    std::chrono::milliseconds ttl_;
    std::function<Clock::time_point()> clock_;
    std::mutex mutex_;
    std::map<std::string, Copy> copies_;
};

}  // namespace server
