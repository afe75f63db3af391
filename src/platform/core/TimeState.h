#pragma once

#include <cstdint>

namespace tv {

/// Absorbs rounding in the accumulated clocks, so 3 frames of 1/150 s make one 0.02 s step.
inline constexpr double kClockEpsilon = 1e-9;

/// The engine's clocks, in seconds (double). Inside FixedUpdate and physics callbacks,
/// `deltaTime` is the step length and `time`/`timeSinceLevelLoad` read the fixed clock (the
/// start of the current step); elsewhere they read the frame clock.
struct TimeState {
    double time = 0.0;                 // scaled game time since the scene loaded
    double deltaTime = 0.0;            // scaled seconds of this frame or step
    double fixedDeltaTime = 0.02;      // physics step length (settable), >= 0.0001 when used
    double timeScale = 1.0;            // 0 = paused; >= 0
    double timeSinceLevelLoad = 0.0;   // same clock as `time`
    double unscaledDeltaTime = 0.0;    // real (or fixed headless) seconds of this frame
    double unscaledTime = 0.0;         // unscaled seconds since start-up
    double realtimeSinceStartup = 0.0; // wall-clock seconds (the frame clock headless)
    double fixedTime = 0.0;            // start of the current/last fixed step
    std::int64_t frameCount = 0;       // frames run since start-up
    std::int64_t fixedStepCount = 0;   // physics steps since start-up
    bool inFixedStep = false;          // true inside FixedUpdate and physics callbacks
    /// Interpolation factor between the last two physics steps for per-frame code, 0..1.
    double fixedInterpolation = 1.0;
};

} // namespace tv
