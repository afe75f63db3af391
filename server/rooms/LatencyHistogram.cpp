/*
 * Counts durations in fixed buckets with Add and sums them up to the wanted rank in Quantile, so
 * memory stays constant however many samples come in.
 */
#include "server/rooms/LatencyHistogram.h"

#include <algorithm>
#include <cmath>

namespace tv {

void LatencyHistogram::Add(double seconds) {
    const double bucket = std::max(0.0, seconds) / kBucketSeconds;
    ++buckets_[std::min<std::size_t>(kBuckets - 1, static_cast<std::size_t>(bucket))];
    ++count_;
}

double LatencyHistogram::Quantile(double share) const {
    if (count_ == 0) return 0;
    // Of 4 samples a share of 0.5 wants the 2nd smallest; a share of 0 is raised to the 1st below.
    const auto wanted = static_cast<std::uint64_t>(std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(count_)));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBuckets; ++i) {
        seen += buckets_[i];
        if (seen >= std::max<std::uint64_t>(wanted, 1)) return static_cast<double>(i + 1) * kBucketSeconds;
    }
    return static_cast<double>(kBuckets) * kBucketSeconds;
}

void LatencyHistogram::Clear() {
    buckets_.fill(0);
    count_ = 0;
}

} // namespace tv
