/*
 * Limits how often each key may act, using token buckets that refill with time. A key's hash picks
 * a shard, and that shard's mutex covers the whole of Take, so keys in different shards don't wait
 * for each other.
 */
#include "api/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace server {

RateLimiter::RateLimiter(double perSecond, double burst)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)) {}

int RateLimiter::Take(const std::string& key, Clock::time_point now) {
    if (perSecond_ <= 0) return 0;
    Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
    const auto refill = [&](Bucket& b) {
        double seconds = std::chrono::duration<double>(now - b.at).count();
        if (seconds > 0) b.tokens = std::min(burst_, b.tokens + seconds * perSecond_);
        b.at = std::max(b.at, now);
    };
    // A full bucket behaves like a new one, so forgetting it changes no answer.
    if (shard.buckets.size() > kForgetAbove) {
        for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
            refill(it->second);
            it = it->second.tokens >= burst_ ? shard.buckets.erase(it) : std::next(it);
        }
    }
    auto [it, added] = shard.buckets.try_emplace(key, Bucket{burst_, now});
    Bucket& bucket = it->second;
    refill(bucket);
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    // With 0.25 tokens at 0.5 per second, 1.5 s rounds up to 2.
    return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / perSecond_)));
}

}  // namespace server
