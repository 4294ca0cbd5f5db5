/*
 * Keeps waiting runs in a vector in order of arrival and tells a derived queue of each change
 * through the hooks Kept and Removed. The vector changes first, then the hook runs; here both
 * hooks do nothing.
 */
#include "platform/storage/RunQueue.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <utility>

RunQueue::RunQueue(std::vector<QueuedRun> runs) : runs_(std::move(runs)) {
    // New ids continue above the largest one loaded: after 3 and 7 comes 8. An empty queue starts
    // at 1, which leaves 0 to mean that nothing was dropped.
    for (const QueuedRun& run : runs_) lastId_ = std::max(lastId_, run.id);
}

int64_t RunQueue::Add(std::string_view board, int64_t level, std::string replay, int64_t queuedAt) {
    int64_t dropped = 0;
    if (runs_.size() >= kKept) {
        // A reference into runs_, so its fields are read before the erase.
        const QueuedRun& oldest = runs_.front();
        fmt::print(stderr,
                   "orbfling: {} runs wait for the games server; the oldest (level {} on {}) "
                   "is dropped\n",
                   runs_.size(), oldest.level, oldest.board);
        std::fflush(stderr);
        dropped = oldest.id;
        runs_.erase(runs_.begin());
    }
    runs_.push_back({++lastId_, std::string(board), level, std::move(replay), queuedAt});
    Kept(runs_.back(), dropped);
    return lastId_;
}

void RunQueue::Remove(int64_t id) {
    auto run = std::find_if(runs_.begin(), runs_.end(),
                            [id](const QueuedRun& kept) { return kept.id == id; });
    if (run == runs_.end()) return;
    runs_.erase(run);
    Removed(id);
}

// The pointer holds only until the next Add or Remove.
const QueuedRun* RunQueue::Find(int64_t id) const {
    auto run = std::find_if(runs_.begin(), runs_.end(),
                            [id](const QueuedRun& kept) { return kept.id == id; });
    return run == runs_.end() ? nullptr : &*run;
}

void RunQueue::Kept(const QueuedRun&, int64_t) {}

void RunQueue::Removed(int64_t) {}
