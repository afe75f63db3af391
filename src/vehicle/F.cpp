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

namespace {
/// As math::Euler builds each of its three factors.
Quaternion AxisTurn(float degrees, const Vector3& unitAxis) {
    const float half = degrees * math::kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return Quaternion(std::cos(half), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s);
}
/// The factor of a zero angle, exactly: cos(+0) = 1 and every sine part +0.
const Quaternion kZeroTurn(1.f, 0.f, 0.f, 0.f);
} // namespace

Quaternion F::Roll(float degrees) {
    // Euler is heading * pitch * roll; at zero heading and pitch the first two factors are
    // exactly kZeroTurn, and so is their product. The roll factor is built as Euler builds
    // it, zeros included, so the signs of the zero parts come out the same.
    return kZeroTurn * AxisTurn(degrees, kVectorForward);
}

Quaternion F::HeadingPitch(float x, float y) {
    return AxisTurn(y, kVectorUp) * AxisTurn(x, kVectorRight) * kZeroTurn;
}

} // namespace tv
