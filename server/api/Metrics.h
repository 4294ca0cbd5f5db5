// What the server counts for /v1/metrics: requests by route and status, their latency, and
// storage failures by kind; written in Prometheus' text format. Lock-free counters.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "storage/Storage.h"

namespace server {

enum class Route {
    CreatePlayer,
    SetName,
    SubmitScore,
    Top,
    Around,
    Me,
    Health,
    Metrics,
    Submission,
    Replay,
    Unmatched,  ///< no route: unknown path, wrong method, a request that did not parse
};
inline constexpr size_t kRouteCount = 11;

class Metrics {
  public:
    void Record(Route route, int status, double seconds);
    void RecordStorageFailure(StorageFault fault);
    /// The text /v1/metrics answers; `queue` (null: left out) adds the verification queue.
    std::string Render(const QueueStats* queue = nullptr) const;

  private:
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    struct RouteCounters {
        std::array<std::atomic<uint64_t>, 600> byStatus{};
        std::array<std::atomic<uint64_t>, kBuckets.size() + 1> byBucket{};
        std::atomic<uint64_t> microseconds{0};
    };
    std::array<RouteCounters, kRouteCount> routes_{};
    std::array<std::atomic<uint64_t>, 3> storageFailures_{};
};

}  // namespace server
