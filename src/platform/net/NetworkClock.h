#pragma once

#include <array>
#include <cstddef>

namespace tv {

/// The room server's clock as seen here: server seconds since its start. Each ping's answer
/// is a sample (offset = server time + RTT/2 - local time); the offset in use is the one of
/// the lowest-RTT sample of the last 20, since a short round trip says the most about when
/// the server read its clock. Network time never steps back: a newer offset that would put
/// it behind what was already reported holds it until local time catches up.
class NetworkClock {
public:
    static constexpr std::size_t kSamples = 20;

    /// A ping sent at local `sentLocal` answered with `serverTime`, received at `receivedLocal`
    /// (local seconds, any monotonic origin). Samples with a negative round trip are ignored.
    void AddSample(double sentLocal, double serverTime, double receivedLocal);

    bool Synced() const { return count_ > 0; }
    /// Server seconds at local time `local`; 0 before the first sample.
    double Now(double local);
    /// Round trip of the sample in use, seconds.
    double BestRoundTrip() const { return bestRtt_; }

private:
    struct Sample {
        double offset = 0;
        double rtt = 0;
    };
    std::array<Sample, kSamples> samples_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    double offset_ = 0;
    double bestRtt_ = 0;
    double lastReported_ = 0;
};

} // namespace tv
