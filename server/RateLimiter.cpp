/*
 * Limits each caller with a token bucket: admit() refills the bucket for the time passed, then
 * takes a token and returns 0, or returns the whole seconds to wait. One mutex guards all buckets.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace rollway::server {
namespace {

constexpr std::size_t sweepAbove = 100'000;   // callers remembered before the full buckets are forgotten

}  // namespace

// A capacity below 1 could never hold a whole token, so burst is raised to 1.
RateLimiter::RateLimiter(double perSecond, double burst)
    : perSecond_(std::max(0.0, perSecond)), burst_(std::max(1.0, burst)) {}

int RateLimiter::admit(const std::string& caller) {
    // A zero rate turns limiting off.
    if (perSecond_ <= 0) return 0;
    auto now = Clock::now();
    double capacity = burst_;
    std::lock_guard lock(mutex_);
    if (buckets_.size() > sweepAbove) forgetIdle(now);
    auto [it, fresh] = buckets_.try_emplace(caller, Bucket{capacity, now});
    Bucket& b = it->second;
    if (!fresh) {
        double elapsed = std::chrono::duration<double>(now - b.filled).count();
        b.tokens = std::min(capacity, b.tokens + elapsed * perSecond_);
        b.filled = now;
    }
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return 0;
    }
    // With 0.25 tokens at 0.5 per second, 0.75 / 0.5 = 1.5, rounded up to 2.
    return std::max(1, int(std::ceil((1.0 - b.tokens) / perSecond_)));
}

// A bucket that has filled up again holds nothing worth keeping.
void RateLimiter::forgetIdle(Clock::time_point now) {
    std::erase_if(buckets_, [&](const auto& entry) {
        double elapsed = std::chrono::duration<double>(now - entry.second.filled).count();
        return entry.second.tokens + elapsed * perSecond_ >= burst_;
    });
}

}  // namespace rollway::server
