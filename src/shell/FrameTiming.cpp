/*
 * Turns a smoothed frame time into a whole-number rate, naming infinite and NaN results instead of
 * formatting them.
 */
#include "shell/FrameTiming.h"

#include <cmath>

#include "platform/core/NumberFormat.h"

namespace tv {

std::string FrameTiming::FrameRateText(float smoothedFrameTime) {
    const float rate = 1.f / smoothedFrameTime;
    if (std::isinf(rate)) return rate > 0.f ? "Infinity" : "-Infinity";
    if (std::isnan(rate)) return "NaN";
    return FormatNumber(rate, "F0");
}

} // namespace tv
