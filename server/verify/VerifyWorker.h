// One verifier: claims a queued run from the storage, plays it again through the game's own
// ReplayVerifier and records the verdict, over and over. The game's engine is one per process,
// so a process runs one worker; several processes (on any machines) share one queue.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "storage/Storage.h"

class ReplayVerifier;

namespace server {

struct VerifyWorkerOptions {
    /// Unique among the workers on the database: the host and process id by default.
    std::string name;
    /// How long a claim holds: longer than the slowest verification (sixty minutes of play at
    /// a few hundred times real time take seconds), so a live worker never loses its job.
    std::chrono::milliseconds lease{120000};
    /// Wait between looks at an empty queue.
    std::chrono::milliseconds poll{500};
    /// Stop after this many finished jobs (0: no limit).
    int maxJobs = 0;
    /// Stop after the queue has been empty this long (0: never).
    std::chrono::milliseconds idleExit{0};
    /// Where one line per job and per failure goes.
    std::function<void(const std::string&)> log;
    /// Unix time in milliseconds.
    std::function<int64_t()> clock;
};

class VerifyWorker {
  public:
    VerifyWorker(Storage& storage, const ReplayVerifier& verifier, VerifyWorkerOptions options);

    enum class Step {
        Finished,  ///< a job was verified or refused and recorded
        Lost,      ///< a job was played, but another worker holds it now: nothing recorded
        Empty,     ///< nothing to claim
        Failed,    ///< the storage did not answer
    };
    /// Claims, verifies and finishes at most one job.
    Step RunOnce();
    /// Runs jobs until `stop` is set, `maxJobs` are finished or the queue stays empty for
    /// `idleExit`; a job under way is finished first. Answers the jobs finished.
    int Run(const std::atomic<bool>& stop);

    /// The default worker name: "host:pid".
    static std::string DefaultName();

  private:
    int64_t Now() const;
    void Log(const std::string& line) const;

    Storage& storage_;
    const ReplayVerifier& verifier_;
    VerifyWorkerOptions options_;
};

}  // namespace server
