// Token buckets by key (a client's address, a player's token hash): each key may spend `burst`
// requests at once and earns `perSecond` back. Safe from any thread; memory stays bounded by
// forgetting buckets that have filled up again, which are the same as new ones.
#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    /// `perSecond` 0 lets everything through.
    RateLimiter(double perSecond, double burst);

    /// 0 when the request may go ahead (and is counted), else the whole seconds to wait.
    int Take(const std::string& key, Clock::time_point now = Clock::now());

  private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr size_t kShards = 16;
    static constexpr size_t kForgetAbove = 4096;

    double perSecond_, burst_;
    std::array<Shard, kShards> shards_;
};

}  // namespace server
