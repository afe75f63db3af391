#include "platform/core/Rotation.h"

#include "platform/core/Mathf.h"

#include <algorithm>
#include <cmath>

namespace tv::math {
namespace {

Quaternion AxisRotation(float degrees, const Vector3& unitAxis) {
    const float half = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return Quaternion(std::cos(half), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s);
}

// Sine and cosine of half the angle. Most Euler writes leave an axis at exactly zero (a
// wheel's roll, a rim's pitch and heading), whose sine is that zero and cosine 1.
void HalfAngleSinCos(float degrees, float& s, float& c) {
    const float half = degrees * kDeg2Rad * 0.5f;
    if (half == 0.f) {
        s = half;
        c = 1.f;
        return;
    }
    s = std::sin(half);
    c = std::cos(half);
}

Quaternion NormalizedOrIdentity(const Quaternion& q) {
    const float len = std::sqrt(glm::dot(q, q));
    if (!(len > 1e-12f)) return kQuatIdentity;
    return Quaternion(q.w / len, q.x / len, q.y / len, q.z / len);
}

// Angles in degrees folded into [0, 360); the float cast can round 359.99999... up to 360.
float Wrap360(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    const float f = static_cast<float>(d);
    return f >= 360.f ? 0.f : f;
}

Quaternion SlerpUnclamped(const Quaternion& from, const Quaternion& to, float t) {
    const Quaternion a = NormalizedOrIdentity(from);
    Quaternion b = NormalizedOrIdentity(to);
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.f) {
        b = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 0.9995f) return NormalizedOrIdentity(a + (b - a) * t);
    const float theta = std::acos(std::min(cosTheta, 1.f));
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return NormalizedOrIdentity(a * wa + b * wb);
}

} // namespace

Quaternion Euler(float x, float y, float z) {
    // qY * qX * qZ multiplied out: each factor has one sine term, so most of the general
    // product's terms are zero. The same roundings remain, in the same order.
    float sx, cx, sy, cy, sz, cz;
    HalfAngleSinCos(x, sx, cx);
    HalfAngleSinCos(y, sy, cy);
    HalfAngleSinCos(z, sz, cz);
    const float yxW = cy * cx, yxX = cy * sx, yxY = sy * cx, yxZ = sy * sx;  // qY * qX, z negated
    return Quaternion(yxW * cz + yxZ * sz, yxX * cz + yxY * sz, yxY * cz - yxX * sz, yxW * sz - yxZ * cz);
}

Vector3 EulerAngles(const Quaternion& q) {
    // Work on the rotation matrix of R = Ry * Rx * Rz, whose entries are
    //   m02 = sy cx, m22 = cy cx, m12 = -sx, m10 = cx sz, m11 = cx cz.
    double w = q.w, x = q.x, y = q.y, z = q.z;
    const double len = std::sqrt(w * w + x * x + y * y + z * z);
    if (!(len > 1e-12)) return kVectorZero;
    w /= len; x /= len; y /= len; z /= len;

    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m01 = 2.0 * (x * y - w * z);
    const double m02 = 2.0 * (x * z + w * y);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m22 = 1.0 - 2.0 * (x * x + y * y);

    constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    const double ax = std::atan2(-m12, cosX);
    double ay = 0.0, az = 0.0;
    // Below this the roll and heading entries are mostly float noise from the quaternion;
    // the error of folding the roll into the heading is smaller than that noise.
    if (cosX > 2e-4) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: only y -/+ z is defined. Report z = 0.
        const double sx = m12 < 0.0 ? 1.0 : -1.0;
        ay = std::atan2(sx * m01, m00);
    }
    return {Wrap360(ax * kRadToDeg), Wrap360(ay * kRadToDeg), Wrap360(az * kRadToDeg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 unit = Normalized(axis);
    if (unit == kVectorZero) return kQuatIdentity;
    return AxisRotation(degrees, unit);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Normalized(forward);
    if (f == kVectorZero) return kQuatIdentity;
    const Vector3 r = Normalized(Cross(up, f));
    if (r == kVectorZero) return FromToRotation(kVectorForward, f);
    const Vector3 u = Cross(f, r);
    return NormalizedOrIdentity(glm::quat_cast(glm::mat3(r, u, f)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = Normalized(from);
    const Vector3 b = Normalized(to);
    if (a == kVectorZero || b == kVectorZero) return kQuatIdentity;
    const float d = Dot(a, b);
    if (d < -0.999999f) {
        Vector3 axis = Normalized(ProjectOnPlane(kVectorUp, a));
        if (axis == kVectorZero) axis = Normalized(ProjectOnPlane(kVectorRight, a));
        return Quaternion(0.f, axis.x, axis.y, axis.z);
    }
    // Half-way quaternion: (1 + cos, sin * axis) normalised is the rotation by the full angle.
    const Vector3 c = Cross(a, b);
    return NormalizedOrIdentity(Quaternion(1.f + d, c.x, c.y, c.z));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

float Angle(const Quaternion& a, const Quaternion& b) {
    const Quaternion r = Inverse(NormalizedOrIdentity(a)) * NormalizedOrIdentity(b);
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.f * std::atan2(s, std::fabs(r.w)) * kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    const Quaternion from = NormalizedOrIdentity(a);
    Quaternion to = NormalizedOrIdentity(b);
    if (glm::dot(from, to) < 0.f) to = -to;
    return NormalizedOrIdentity(from + (to - from) * t);
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.f) return to;
    if (maxDegrees >= angle) return to;
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

} // namespace tv::math
