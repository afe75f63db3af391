#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tv {

/// Per-key token buckets: `burst` requests at once, then `perSecond` more each second.
/// Thread-safe.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double burst, double perSecond) : burst_(burst), perSecond_(perSecond) {}

    /// 0 when `key` may go ahead now (and spends one), else the whole seconds to wait.
    int Take(std::string_view key, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    double burst_;
    double perSecond_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace tv
