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

Quaternion F::Roll(float degrees) {
    // Euler is heading * pitch * roll; at zero heading and pitch the first two factors are
    // exactly (1, +0, +0, +0), and so is their product. The roll factor is built as Euler
    // builds it, zeros included, so the signs of the zero parts come out the same.
    const float half = degrees * math::kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    const Quaternion roll(std::cos(half), kVectorForward.x * s, kVectorForward.y * s, kVectorForward.z * s);
    return Quaternion(1.f, 0.f, 0.f, 0.f) * roll;
}

} // namespace tv
