/*
 * Counts requests and storage failures in atomic counters and writes them out as Prometheus text.
 * Recording only adds to counters, and rendering reads them without stopping the writers, so one
 * page may mix values from slightly different moments. Latency is stored as separate counts per
 * bucket and summed into Prometheus' cumulative form only when rendered. Figures for the
 * verification queue are not kept here; the caller passes them in.
 */
#include "api/Metrics.h"

#include <fmt/format.h>

#include <iterator>

namespace server {

namespace {

// Indexed by Route's numeric value, so the order must follow the enum. A new route needs its name
// at the same position and a larger kRouteCount.
constexpr std::array<const char*, kRouteCount> kRouteNames = {
    "create_player", "set_name", "submit_score", "top",    "around_me", "me",
    "health",        "metrics",  "submission",   "replay", "unmatched"};
// Indexed by StorageFault's numeric value, as storageFailures_ is; a new kind needs an entry in
// both.
constexpr std::array<const char*, 3> kFaultNames = {"unavailable", "full", "internal"};

}  // namespace

void Metrics::Record(Route route, int status, double seconds) {
    RouteCounters& counters = routes_[static_cast<size_t>(route)];
    // Keeps the index inside byStatus and within the 100 to 599 range that Render walks; anything
    // outside it is counted as a 500.
    if (status < 100 || status >= 600) status = 500;
    // Relaxed order is enough because no other data is published through these counters; each
    // addition only has to be atomic.
    counters.byStatus[static_cast<size_t>(status)].fetch_add(1, std::memory_order_relaxed);
    // Finds the first bound that is not below the time, as "le" bounds are inclusive. 0.003 s
    // passes 0.0005, 0.001 and 0.0025 and lands in the 0.005 bucket, index 3. A time above 2.5 s
    // ends at kBuckets.size(), the extra slot for +Inf.
    size_t bucket = 0;
    while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
    counters.byBucket[bucket].fetch_add(1, std::memory_order_relaxed);
    // The sum is kept in whole microseconds so that it fits an integer counter; 0.0015 s adds
    // 1500, and any fraction of a microsecond is dropped.
    counters.microseconds.fetch_add(static_cast<uint64_t>(seconds * 1e6),
                                    std::memory_order_relaxed);
}

void Metrics::RecordStorageFailure(StorageFault fault) {
    storageFailures_[static_cast<size_t>(fault)].fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::Render(const QueueStats* queue) const {
    fmt::memory_buffer out;
    auto out_it = std::back_inserter(out);
    fmt::format_to(out_it,
                   "# HELP orbfling_requests_total Requests answered, by route and status.\n"
                   "# TYPE orbfling_requests_total counter\n");
    // Pairs of route and status that never occurred are left out, which spares the page thousands
    // of zero lines. Doubled braces in the format are fmt's escape for a literal one.
    for (size_t r = 0; r < kRouteCount; ++r)
        for (size_t status = 100; status < 600; ++status)
            if (uint64_t n = routes_[r].byStatus[status].load(std::memory_order_relaxed))
                fmt::format_to(out_it, "orbfling_requests_total{{route=\"{}\",status=\"{}\"}} {}\n",
                               kRouteNames[r], status, n);
    fmt::format_to(
        out_it,
        "# HELP orbfling_request_duration_seconds Time from a parsed request to its response.\n"
        "# TYPE orbfling_request_duration_seconds histogram\n");
    // Unlike the request counts, the histogram is written for each route even when it is all
    // zeros.
    for (size_t r = 0; r < kRouteCount; ++r) {
        uint64_t cumulative = 0;
        for (size_t b = 0; b <= kBuckets.size(); ++b) {
            // Each line counts the requests at or below its bound, so stored counts of 2, 1 and 0
            // are written as 2, 3 and 3.
            cumulative += routes_[r].byBucket[b].load(std::memory_order_relaxed);
            if (b < kBuckets.size())
                fmt::format_to(
                    out_it,
                    "orbfling_request_duration_seconds_bucket{{route=\"{}\",le=\"{}\"}} {}\n",
                    kRouteNames[r], kBuckets[b], cumulative);
            else
                fmt::format_to(
                    out_it,
                    "orbfling_request_duration_seconds_bucket{{route=\"{}\",le=\"+Inf\"}} {}\n",
                    kRouteNames[r], cumulative);
        }
        fmt::format_to(
            out_it, "orbfling_request_duration_seconds_sum{{route=\"{}\"}} {}\n", kRouteNames[r],
            static_cast<double>(routes_[r].microseconds.load(std::memory_order_relaxed)) / 1e6);
        // Reuses the running total instead of reading the counters again, so the count equals the
        // +Inf bucket even when requests are recorded meanwhile.
        fmt::format_to(out_it, "orbfling_request_duration_seconds_count{{route=\"{}\"}} {}\n",
                       kRouteNames[r], cumulative);
    }
    fmt::format_to(out_it,
                   "# HELP orbfling_storage_errors_total Storage calls that failed, by kind.\n"
                   "# TYPE orbfling_storage_errors_total counter\n");
    for (size_t f = 0; f < kFaultNames.size(); ++f)
        fmt::format_to(out_it, "orbfling_storage_errors_total{{kind=\"{}\"}} {}\n", kFaultNames[f],
                       storageFailures_[f].load(std::memory_order_relaxed));
    // Without queue figures the page ends here, leaving the queue's metrics absent rather than
    // reported as zero.
    if (!queue) return fmt::to_string(out);
    // The queue lives in the database: these count every verifier on it, on any machine.
    fmt::format_to(out_it,
                   "# HELP orbfling_verify_queue_depth Runs waiting for verification.\n"
                   "# TYPE orbfling_verify_queue_depth gauge\n"
                   "orbfling_verify_queue_depth {}\n"
                   "# HELP orbfling_verify_jobs_total Runs verified or refused.\n"
                   "# TYPE orbfling_verify_jobs_total counter\n"
                   "orbfling_verify_jobs_total{{result=\"verified\"}} {}\n"
                   "orbfling_verify_jobs_total{{result=\"refused\"}} {}\n"
                   "# HELP orbfling_verify_workers_alive Verifiers that asked for work lately.\n"
                   "# TYPE orbfling_verify_workers_alive gauge\n"
                   "orbfling_verify_workers_alive {}\n"
                   "# HELP orbfling_verify_duration_seconds Time to play a run again.\n"
                   "# TYPE orbfling_verify_duration_seconds histogram\n",
                   queue->queued, queue->verified, queue->refused, queue->workersAlive);
    uint64_t cumulative = 0;
    // The same summing as for requests. The last bucket is the unbounded one, so kVerifyBuckets
    // needs a bound for each bucket except that one.
    for (size_t b = 0; b < queue->buckets.size(); ++b) {
        cumulative += static_cast<uint64_t>(queue->buckets[b]);
        if (b + 1 < queue->buckets.size())
            fmt::format_to(out_it, "orbfling_verify_duration_seconds_bucket{{le=\"{}\"}} {}\n",
                           kVerifyBuckets[b], cumulative);
        else
            fmt::format_to(out_it, "orbfling_verify_duration_seconds_bucket{{le=\"+Inf\"}} {}\n",
                           cumulative);
    }
    fmt::format_to(out_it,
                   "orbfling_verify_duration_seconds_sum {}\n"
                   "orbfling_verify_duration_seconds_count {}\n",
                   queue->secondsSum, cumulative);
    return fmt::to_string(out);
}

}  // namespace server
