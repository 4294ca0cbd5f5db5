// The backend for more than one machine: PostgreSQL 15 through libpqxx, shared by any number
// of server processes. A lost connection makes calls fail at once (Unavailable) for a moment,
// then the next call connects again, so a restarted database is picked up by itself.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Expected.h"
#include "storage/ConnectionPool.h"
#include "storage/OpenStorage.h"
#include "storage/Storage.h"

namespace server {

class PostgresStorage final : public Storage {
  public:
    static Expected<std::unique_ptr<Storage>> Open(const StorageOptions& options);
    ~PostgresStorage() override;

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

    struct Connection;

  private:
    PostgresStorage(std::string url, int connections);
    template <class T, class Body>
    Stored<T> Run(const char* what, Body&& body);
    /// Closes every idle connection and refuses calls for a moment.
    void MarkDown();
    bool Down();

    std::string url_;
    ConnectionPool<Connection> pool_;
    std::mutex downMutex_;
    std::chrono::steady_clock::time_point downUntil_{};
};

}  // namespace server
