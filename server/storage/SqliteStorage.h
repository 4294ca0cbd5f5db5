// The embedded backend: one SQLite file in WAL mode, a few connections shared by the serving
// threads. A write is answered only after its commit is on disk (synchronous=FULL).
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Expected.h"
#include "storage/ConnectionPool.h"
#include "storage/OpenStorage.h"
#include "storage/Storage.h"

namespace server {

class SqliteStorage final : public Storage {
  public:
    /// Opens (creating) the file and brings its schema to `options.schemaVersion`.
    static Expected<std::unique_ptr<Storage>> Open(const StorageOptions& options);
    ~SqliteStorage() override;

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
    struct PendingWrite;
    SqliteStorage(std::string path, int connections);
    /// Runs `apply` in the next group commit; the failure when that commit failed.
    Stored<Done> Batched(std::function<void(Connection&)> apply);
    /// Applies the batch in one transaction; each gets its outcome, or all the failure.
    void CommitBatch(const std::vector<PendingWrite*>& batch);
    class Lease;
    template <class T, class Body>
    Stored<T> Run(const char* what, Body&& body);

    ConnectionPool<Connection> pool_;

    // Group commit: submissions that arrive while one commit is on its way to the disk go
    // together in the next, so one fsync answers many.
    std::mutex batchMutex_;
    std::condition_variable batchDone_;
    std::vector<PendingWrite*> queued_;
    bool committing_ = false;
};

}  // namespace server
