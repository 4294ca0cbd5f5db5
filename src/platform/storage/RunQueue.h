// Runs waiting for a games service to take them: each kept with its recording until the
// service has answered for good, so a run reported offline, or in a session that was killed,
// is sent later. This one keeps them in memory; SqliteRunQueue keeps them in the save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// One waiting run. `queuedAt` is in seconds since 1970 (UTC).
struct QueuedRun {
    int64_t id = 0;
    std::string board;
    int64_t level = 0;
    std::string replay;
    int64_t queuedAt = 0;
};

class RunQueue {
  public:
    /// How many runs wait at most: beyond, the oldest goes (a line on stderr says which).
    static constexpr size_t kKept = 50;

    RunQueue() = default;
    /// Starts with runs kept earlier, oldest first.
    explicit RunQueue(std::vector<QueuedRun> runs);
    virtual ~RunQueue() = default;
    RunQueue(const RunQueue&) = delete;
    RunQueue& operator=(const RunQueue&) = delete;

    /// Keeps a run; returns its id, larger than every id kept before.
    int64_t Add(std::string_view board, int64_t level, std::string replay, int64_t queuedAt);
    /// Forgets a run once the service has answered for it; an unknown id changes nothing.
    void Remove(int64_t id);
    /// The waiting runs, oldest first.
    const std::vector<QueuedRun>& runs() const { return runs_; }
    /// The run of `id`, or null.
    const QueuedRun* Find(int64_t id) const;

  protected:
    /// Where a queue that lasts keeps its changes: `added` arrived and took the place of
    /// `dropped` (0 when none went).
    virtual void Kept(const QueuedRun& added, int64_t dropped);
    virtual void Removed(int64_t id);

  private:
    std::vector<QueuedRun> runs_;
    int64_t lastId_ = 0;
};
