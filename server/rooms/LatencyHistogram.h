#pragma once

#include <array>
#include <cstdint>

namespace tv {

/// Times in 10 µs buckets up to 100 ms (longer ones in the last), for percentiles without
/// keeping the samples or allocating.
class LatencyHistogram {
public:
    static constexpr double kBucketSeconds = 1e-5;
    static constexpr std::size_t kBuckets = 10000;

    void Add(double seconds);
    /// The upper edge of the bucket holding the `share` (0..1) quantile, seconds; 0 when empty.
    double Quantile(double share) const;
    std::uint64_t Count() const { return count_; }
    void Clear();

private:
    std::array<std::uint32_t, kBuckets> buckets_{};
    std::uint64_t count_ = 0;
};

} // namespace tv
