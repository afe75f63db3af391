/*
 * Finds the value of largest magnitude in one pass and keeps its sign: {-3, 2} gives -3.
 */
#include "vehicle/F.h"

#include <cmath>

#include "platform/core/Mathf.h"

namespace tv {

float F::MaxAbs(std::span<const float> values) {
    float best = 0.f;
    bool first = true;
    for (float v : values) {
        if (first || std::fabs(v) > std::fabs(best)) best = v;
        first = false;
    }
    return best;
}

} // namespace tv
