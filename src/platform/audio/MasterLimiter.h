#pragma once

#include <cstdint>
#include <span>

namespace tv {

/// The last stage of the mix: a stereo-linked peak limiter that keeps every sample at or
/// below its ceiling. It is a safety net behind the bus levels, not a loudness tool: it
/// pulls the gain down at once on a sample that would pass the ceiling and lets it
/// recover over `releaseSeconds`. Works in place, allocates nothing.
class MasterLimiter {
public:
    /// `sampleRate` Hz (> 0); `ceiling` linear full-scale fraction, 0 < ceiling <= 1
    /// (default 0.891, -1 dBFS); `releaseSeconds` > 0.
    explicit MasterLimiter(int sampleRate, float ceiling = 0.8912509f, float releaseSeconds = 0.08f);

    /// Limits interleaved stereo frames in place. Samples that are not finite become 0.
    void Process(std::span<float> interleavedStereo);

    float ceiling() const { return ceiling_; }
    /// The gain applied to the last frame, 0..1.
    float gain() const { return gain_; }
    /// Frames processed with a gain below 1 since construction.
    std::int64_t limitedFrames() const { return limitedFrames_; }
    /// The smallest gain applied since construction, 0..1.
    float lowestGain() const { return lowestGain_; }

private:
    float ceiling_;
    float release_;  // per-frame share of the distance to 1 recovered
    float gain_ = 1.f;
    float lowestGain_ = 1.f;
    std::int64_t limitedFrames_ = 0;
};

} // namespace tv
