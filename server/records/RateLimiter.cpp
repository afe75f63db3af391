/*
 * Spends one token per allowed call from a per-key bucket, refilled without a timer from the time
 * since its last call.
 */
#include "server/records/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace tv {

namespace {
// Full buckets hold nothing worth keeping; past this many keys they are dropped.
constexpr std::size_t kPruneAbove = 10000;
} // namespace

int RateLimiter::Take(std::string_view key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (buckets_.size() > kPruneAbove) {
        // A bucket that would be full by now answers like a new one, so dropping it changes no
        // verdict.
        std::erase_if(buckets_, [&](const auto& entry) {
            const double seconds = std::chrono::duration<double>(now - entry.second.last).count();
            return entry.second.tokens + seconds * perSecond_ >= burst_;
        });
    }
    auto [it, fresh] = buckets_.try_emplace(std::string(key), Bucket{burst_, now});
    Bucket& bucket = it->second;
    const double seconds = std::chrono::duration<double>(now - bucket.last).count();
    bucket.tokens = std::min(burst_, bucket.tokens + std::max(0.0, seconds) * perSecond_);
    bucket.last = now;
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return 0;
    }
    if (perSecond_ <= 0.0) return 3600;
    // With no tokens left at 10 per hour, 1 / (10 / 3600) gives a wait of about 360 s.
    return std::max(1, static_cast<int>(std::ceil((1.0 - bucket.tokens) / perSecond_)));
}

} // namespace tv
