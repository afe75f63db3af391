#pragma once

#include "platform/core/MathTypes.h"

// Quaternion helpers. All angles are degrees. Rotations are the standard right-handed ones:
// a positive rotation about +Y takes +Z towards +X. Euler angles apply Z, then X, then Y
// (q = qY * qX * qZ), which for a car reads as roll, then pitch, then heading.
namespace tv::math {

/// Rotation by x about X, y about Y and z about Z, applied Z first, then X, then Y.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
/// Euler angles that rebuild q with Euler(), each in [0, 360). At the pitch singularity
/// (x = 90 or 270) the roll z is reported as 0 and its turn is folded into y.
Vector3 EulerAngles(const Quaternion& q);
/// Rotation by `degrees` about `axis` (need not be unit length); identity for a zero axis.
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Rotation whose +Z faces `forward` and whose +Y leans towards `up`. Identity for a zero
/// forward. If forward is parallel to up (or up is zero) the up hint is meaningless and the
/// result is the shortest turn from +Z to forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kVectorUp);
/// Shortest rotation that turns direction `from` onto direction `to`; identity if either is
/// zero. Opposite directions turn about the up axis (or about +X when they are vertical).
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Inverse(const Quaternion& q);
/// Angle in degrees (0..180) of the rotation that takes a to b.
float Angle(const Quaternion& a, const Quaternion& b);
/// Spherical interpolation a..b by t (clamped 0..1), the short way round.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
/// Normalised linear interpolation a..b by t (clamped 0..1), the short way round. Cheaper than
/// Slerp; the speed is not constant along the way.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
/// Turns from towards to by at most maxDegrees, landing exactly on `to`.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

inline Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }
// The axes of q, i.e. q * axis with the products by the axis' zeros left out (the
// roundings are those of the full product).
inline Vector3 Forward(const Quaternion& q) {
    return {(q.x * q.z + q.y * q.w) * 2.f, (q.y * q.z - q.x * q.w) * 2.f, 1.f - (q.x * q.x + q.y * q.y) * 2.f};
}
inline Vector3 Up(const Quaternion& q) {
    return {(q.x * q.y - q.z * q.w) * 2.f, 1.f - (q.z * q.z + q.x * q.x) * 2.f, (q.y * q.z + q.x * q.w) * 2.f};
}
inline Vector3 Right(const Quaternion& q) {
    return {1.f - (q.y * q.y + q.z * q.z) * 2.f, (q.x * q.y + q.z * q.w) * 2.f, (q.x * q.z - q.y * q.w) * 2.f};
}

} // namespace tv::math
