#pragma once
// Requests per second allowed to one caller (an address, a ticket's account, or everyone as
// one caller): a bucket of `burst` requests (one second's worth unless said), refilled at the
// allowed rate, so a short burst passes and a steady flood is held to the rate. Any thread.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rollway::server {

class RateLimiter {
public:
    // `perSecond` 0 turns the limit off.
    explicit RateLimiter(int perSecond) : RateLimiter(perSecond, perSecond) {}
    RateLimiter(double perSecond, double burst);

    // 0 when the request may go; otherwise the whole seconds to wait (for Retry-After).
    int admit(const std::string& caller);

    bool enabled() const { return perSecond_ > 0; }

private:
    using Clock = std::chrono::steady_clock;
    struct Bucket {
        double tokens;
        Clock::time_point filled;
    };
    void forgetIdle(Clock::time_point now);

    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace rollway::server
