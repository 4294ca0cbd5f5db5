/*
 * Runs one queued job at a time: RunOnce claims it under this worker's name and a lease, replays
 * it through the verifier and hands the verdict back to the storage. Run repeats that until told
 * to stop, using the returned Step to choose between claiming again at once and napping. Nothing
 * is carried from one job to the next except Run's own count and idle timer. The storage and
 * verifier are held by reference, so both must outlive the worker.
 */
#include "verify/VerifyWorker.h"

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <thread>

#include "api/Board.h"
#include "session/ReplayVerifier.h"

namespace server {

VerifyWorker::VerifyWorker(Storage& storage, const ReplayVerifier& verifier,
                           VerifyWorkerOptions options)
    : storage_(storage), verifier_(verifier), options_(std::move(options)) {
    if (options_.name.empty()) options_.name = DefaultName();
}

std::string VerifyWorker::DefaultName() {
    std::array<char, 256> host{};
    // The size passed is one short of the zeroed array, so the last byte stays a terminator even
    // if a long name is cut.
    if (gethostname(host.data(), host.size() - 1) != 0) host[0] = '\0';
    return fmt::format("{}:{}", host[0] ? host.data() : "localhost", getpid());
}

// Wall time by default, because claims are compared between processes and machines, where a steady
// clock's readings mean nothing.
int64_t VerifyWorker::Now() const {
    if (options_.clock) return options_.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void VerifyWorker::Log(const std::string& line) const {
    if (options_.log)
        options_.log(line);
    else
        fmt::print(stderr, "orbfling-server verify: {}\n", line);
}

VerifyWorker::Step VerifyWorker::RunOnce() {
    Stored<std::optional<VerifyJob>> claimed =
        storage_.Claim(options_.name, Now(), options_.lease.count());
    if (!claimed.ok()) {
        Log(claimed.failure().message);
        return Step::Failed;
    }
    if (!claimed.value()) return Step::Empty;
    const VerifyJob& job = *claimed.value();
    // A board that does not parse is still verified, as a non-daily one with an empty day.
    const std::optional<Board> board = Board::Parse(job.board);

    const auto started = std::chrono::steady_clock::now();
    const bool daily = board && board->daily();
    // "daily-" and the day.
    const std::string_view day = daily ? std::string_view(job.board).substr(6) : std::string_view();
    // The day is a view into the job's board string, so `claimed` must stay alive through the
    // call.
    VerifyRequest request{job.replay, job.claimedLevel, daily, day};
    const VerifyResult result = verifier_.Verify(request);
    JobVerdict verdict{
        result.verified, result.level, result.reason,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()};
    Stored<bool> finished = storage_.Finish(job, verdict, Now());
    if (!finished.ok()) {
        // The lease runs out and another worker (or this one) plays it again.
        Log(finished.failure().message);
        return Step::Failed;
    }
    if (!finished.value()) {
        Log(fmt::format("submission {}: another worker took it over before this one finished",
                        job.id));
        return Step::Lost;
    }
    Log(verdict.verified
            ? fmt::format("submission {}: verified at level {} ({} s of play in {:.3f} s)", job.id,
                          verdict.level, result.seconds, verdict.seconds)
            : fmt::format("submission {}: refused: {}", job.id, verdict.reason));
    return Step::Finished;
}

int VerifyWorker::Run(const std::atomic<bool>& stop) {
    int done = 0;
    auto idleSince = std::chrono::steady_clock::now();
    while (!stop.load()) {
        if (options_.maxJobs > 0 && done >= options_.maxJobs) break;
        const Step step = RunOnce();
        // Only recorded verdicts count toward maxJobs; a lost job does not.
        if (step == Step::Finished) ++done;
        if (step == Step::Finished || step == Step::Lost) {
            idleSince = std::chrono::steady_clock::now();
            continue;
        }
        // Empty and Failed both leave idleSince alone, so storage failures use up the idle time
        // too. It is checked once per poll: with a poll of 500 ms and an idleExit of 1200 ms, an
        // idle worker leaves at about 1500 ms.
        if (options_.idleExit.count() > 0 &&
            std::chrono::steady_clock::now() - idleSince >= options_.idleExit)
            break;
        // Short naps, so a stop is seen at once.
        const auto wake = std::chrono::steady_clock::now() + options_.poll;
        while (!stop.load() && std::chrono::steady_clock::now() < wake)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done;
}

}  // namespace server
