#pragma once

#include "platform/core/MathTypes.h"

#include <cmath>
#include <limits>

// Scalar and vector helpers in the shape game code expects from an engine. Angles are in
// degrees. The one-liners live here so they inline in per-frame code; the rest is in Mathf.cpp.
namespace tv::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---- scalars ----

/// `v` limited to [min, max]; `min` wins if the bounds are crossed.
inline float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
/// a..b by t, with t clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where `value` sits between a and b as 0..1 (clamped); 0 when a == b.
inline float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.f;
}
/// +1 for x >= 0 (zero included), -1 otherwise.
inline float Sign(float x) { return x >= 0.f ? 1.f : -1.f; }
/// The three-valued sign: -1, 0 or +1.
inline float Sign3(float x) { return x > 0.f ? 1.f : (x < 0.f ? -1.f : 0.f); }

/// True when a and b are equal up to float noise: |a - b| < max(1e-6 * max(|a|, |b|), 8 * FLT_EPSILON).
bool Approximately(float a, float b);
/// t wrapped into [0, length). Returns 0 for length <= 0.
float Repeat(float t, float length);
/// t bounced back and forth between 0 and length.
float PingPong(float t, float length);
/// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
/// Degrees a..b by t (clamped), going the short way round.
float LerpAngle(float a, float b, float t);
/// Steps current towards target by at most maxDelta (negative maxDelta moves away).
float MoveTowards(float current, float target, float maxDelta);
/// MoveTowards for degrees, going the short way round and landing exactly on target.
float MoveTowardsAngle(float current, float target, float maxDelta);
/// Critically damped spring towards target: reaches it in about smoothTime seconds without
/// overshooting. `velocity` is the caller's state (units/s), updated on every call.
/// smoothTime is clamped to >= 0.0001 s; the speed is capped at maxSpeed; deltaTime <= 0
/// leaves everything as it is.
float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed, float deltaTime);
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, kInfinity, deltaTime);
}

// ---- Vector3 ----

inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
inline float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
inline float Magnitude(const Vector3& v) { return std::sqrt(SqrMagnitude(v)); }
inline float Distance(const Vector3& a, const Vector3& b) { return Magnitude(b - a); }
/// Component-wise product.
inline Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
/// Unit-length copy of v; the zero vector when |v| <= 1e-5.
inline Vector3 Normalized(const Vector3& v) {
    const float len = Magnitude(v);
    return len > 1e-5f ? v / len : kVectorZero;
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

/// Unsigned angle between two directions in degrees, 0..180; 0 when either is (nearly) zero.
float Angle(const Vector3& from, const Vector3& to);
/// Angle(from, to) with the sign of a rotation about `axis` that turns from towards to:
/// positive when cross(from, to) points along axis (so +Z to +X about +Y is +90).
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
/// v with its component along `normal` removed; v itself for a (nearly) zero normal.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
/// The part of v along onNormal; zero for a (nearly) zero onNormal.
Vector3 Project(const Vector3& v, const Vector3& onNormal);
/// Steps current towards target by a distance of at most maxDistanceDelta.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
/// v shortened to maxLength if it is longer.
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
/// Vector form of SmoothDamp; maxSpeed caps the length of the step's velocity.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float maxSpeed, float deltaTime);
inline Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                          float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, kInfinity, deltaTime);
}
/// Turns a towards b by t (clamped) of the angle between them while the length goes
/// linearly from |a| to |b|. Falls back to a straight lerp if either is (nearly) zero.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);

} // namespace tv::math
