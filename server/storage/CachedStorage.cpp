/*
 * Answers a board's top from memory for a short time and passes the other calls on to the storage
 * it owns. Top fills copies_, one copy to a board, and SubmitScore, SetName and Finish drop the
 * copies their writes outdate. mutex_ guards copies_ but is not held while Top queries the inner
 * storage, so a slow query does not hold up other boards. Writes by other processes show once the
 * copy's ttl has passed.
 */
#include "storage/CachedStorage.h"

#include <algorithm>

namespace server {

CachedStorage::CachedStorage(std::unique_ptr<Storage> inner, std::chrono::milliseconds ttl,
                             std::function<Clock::time_point()> clock)
    : inner_(std::move(inner)), ttl_(ttl), clock_(std::move(clock)) {}

Stored<std::vector<BoardEntry>> CachedStorage::Top(const std::string& board, int limit) {
    const auto cut = [limit](const std::vector<BoardEntry>& all) {
        return std::vector<BoardEntry>(
            all.begin(),
            all.begin() + std::min<std::ptrdiff_t>(limit, static_cast<std::ptrdiff_t>(all.size())));
    };
    // A copy holds kDepth entries at most, so a longer list cannot be cut from it.
    if (limit > kDepth || ttl_.count() <= 0) return inner_->Top(board, limit);
    // Taken before the query, so a copy's age counts from before its data was read.
    const Clock::time_point now = clock_();
    {
        std::lock_guard lock(mutex_);
        auto it = copies_.find(board);
        if (it != copies_.end() && now - it->second.at < ttl_) return cut(*it->second.entries);
    }
    // Reads the full depth whatever the limit, so the copy can serve later calls that ask for
    // more. A failure is returned and not kept.
    Stored<std::vector<BoardEntry>> fresh = inner_->Top(board, kDepth);
    if (!fresh.ok()) return fresh;
    // Shared, so the cut at the end still has its entries if another thread drops the copy
    // meanwhile.
    auto entries = std::make_shared<const std::vector<BoardEntry>>(std::move(fresh.value()));
    {
        std::lock_guard lock(mutex_);
        // Old days' boards are rarely read again: forget the stale copies rather than grow.
        if (copies_.size() >= kMaxBoards) {
            for (auto it = copies_.begin(); it != copies_.end();)
                it = now - it->second.at >= ttl_ ? copies_.erase(it) : std::next(it);
        }
        // When every copy is still fresh and the map is full, the answer is given without being
        // kept.
        if (copies_.size() < kMaxBoards) copies_[board] = Copy{now, entries};
    }
    return cut(*entries);
}

Stored<SubmitOutcome> CachedStorage::SubmitScore(const ScoreSubmission& score) {
    Stored<SubmitOutcome> outcome = inner_->SubmitScore(score);
    // Erased after the write: done before it, a Top in between could store the old board again.
    if (outcome.ok() && outcome.value().improved) {
        std::lock_guard lock(mutex_);
        copies_.erase(score.board);
    }
    return outcome;
}

Stored<Done> CachedStorage::SetName(int64_t playerId, const std::string& name) {
    Stored<Done> done = inner_->SetName(playerId, name);
    // A name may show on any board.
    std::lock_guard lock(mutex_);
    // Done even when the rename failed, which costs only a few extra queries.
    copies_.clear();
    return done;
}

Stored<int64_t> CachedStorage::CreatePlayer(const std::string& tokenHash, int64_t atMs) {
    return inner_->CreatePlayer(tokenHash, atMs);
}

Stored<std::optional<PlayerRecord>> CachedStorage::FindPlayer(const std::string& tokenHash) {
    return inner_->FindPlayer(tokenHash);
}

// Not cached, so a rank can be newer than the copy of the top for up to the ttl.
Stored<std::optional<BoardEntry>> CachedStorage::Rank(const std::string& board, int64_t playerId) {
    return inner_->Rank(board, playerId);
}

Stored<std::optional<Neighbourhood>> CachedStorage::Around(const std::string& board,
                                                           int64_t playerId, int radius) {
    return inner_->Around(board, playerId, radius);
}

Stored<Done> CachedStorage::Ping() { return inner_->Ping(); }

Stored<EnqueueOutcome> CachedStorage::Enqueue(const RunSubmission& run) {
    return inner_->Enqueue(run);
}

Stored<std::optional<SubmissionRecord>> CachedStorage::FindSubmission(int64_t id) {
    return inner_->FindSubmission(id);
}

Stored<std::optional<VerifyJob>> CachedStorage::Claim(const std::string& worker, int64_t nowMs,
                                                      int64_t leaseMs) {
    return inner_->Claim(worker, nowMs, leaseMs);
}

Stored<bool> CachedStorage::Finish(const VerifyJob& job, const JobVerdict& verdict, int64_t nowMs) {
    Stored<bool> finished = inner_->Finish(job, verdict, nowMs);
    // Only a verified verdict that Finish accepted can change the board; otherwise the copy stays.
    if (finished.ok() && finished.value() && verdict.verified) {
        std::lock_guard lock(mutex_);
        copies_.erase(job.board);
    }
    return finished;
}

Stored<QueueStats> CachedStorage::Stats(int64_t nowMs) { return inner_->Stats(nowMs); }

Stored<std::optional<std::string>> CachedStorage::ReplayOf(const std::string& board,
                                                           int64_t playerId) {
    return inner_->ReplayOf(board, playerId);
}

}  // namespace server
