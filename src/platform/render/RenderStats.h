#pragma once

#include <cstdint>

namespace tv {

/// What the last drawn frame cost; shown by the debug overlay and read by benchmarks.
/// Times are milliseconds; a negative time means "not measured".
struct RenderStats {
    /// Wall time from one presented frame to the next.
    double frameMilliseconds = -1.0;
    /// Wall time of the last physics world step.
    double physicsStepMilliseconds = -1.0;
    /// GPU time of each pass.
    double shadowPassMilliseconds = -1.0;
    double mainPassMilliseconds = -1.0;
    double postPassMilliseconds = -1.0;
    double uiPassMilliseconds = -1.0;
    /// Draw calls and triangles submitted, all passes.
    int drawCalls = 0;
    std::int64_t triangles = 0;
    /// Size of the offscreen scene target, pixels.
    int targetWidth = 0;
    int targetHeight = 0;
};

} // namespace tv
