#pragma once

#include <string>

namespace tv {

/// The shell's smoothed frame time, which the debug text shows as a frame rate.
class FrameTiming {
public:
    /// Weight of the newest frame in the smoothed frame time.
    static constexpr float kSmoothing = 0.1f;

    /// The smoothed frame time after a frame of `frameTime` seconds.
    static float Smooth(float smoothed, float frameTime) { return smoothed + (frameTime - smoothed) * kSmoothing; }
    /// Frames a second for a smoothed frame time, no decimals ("Infinity" for 0).
    static std::string FrameRateText(float smoothedFrameTime);
};

} // namespace tv
