/*
 * Applies one shared gain to both channels of a stereo buffer, dropping it at once on a loud frame
 * and easing it back towards 1 afterwards.
 */
#include "platform/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace tv {

MasterLimiter::MasterLimiter(int sampleRate, float ceiling, float releaseSeconds)
    : ceiling_(std::isfinite(ceiling) ? std::clamp(ceiling, 1e-3f, 1.f) : 0.8912509f) {
    const float rate = static_cast<float>(std::max(sampleRate, 1));
    const float release = std::isfinite(releaseSeconds) && releaseSeconds > 0.f ? releaseSeconds : 0.08f;
    // At 44100 Hz and 0.08 s this is about 1/3528 of the remaining distance per frame.
    release_ = 1.f - std::exp(-1.f / (release * rate));
}

void MasterLimiter::Process(std::span<float> s) {
    const std::size_t frames = s.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        float& l = s[2 * i];
        float& r = s[2 * i + 1];
        if (!std::isfinite(l)) l = 0.f;
        if (!std::isfinite(r)) r = 0.f;
        const float peak = std::max(std::abs(l), std::abs(r));
        // Recovery comes before the ceiling test, so the gain just raised is still checked against
        // this frame's peak.
        gain_ += (1.f - gain_) * release_;
        if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak;
        if (gain_ < 1.f) {
            ++limitedFrames_;
            lowestGain_ = std::min(lowestGain_, gain_);
        }
        l *= gain_;
        r *= gain_;
    }
}

} // namespace tv
