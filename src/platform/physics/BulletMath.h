#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <cmath>
#include <sstream>
#include <string>

#include "platform/core/MathTypes.h"

// Conversions between the engine's value types and Bullet's, and small helpers shared by
// the physics sources. Header-only so the conversions inline in the step.
namespace tv::physics {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform MakeBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

inline bool IsFinite(float x) { return std::isfinite(x); }
inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool IsFinite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

/// Shortest readable form of a number for log lines ("1500", "-1", "0.25").
inline std::string Num(double x) {
    std::ostringstream s;
    s << x;
    return s.str();
}
inline std::string Num(const Vector3& v) { return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")"; }

/// A world pose without scale.
struct Pose {
    Vector3 position{0.f};
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    bool operator==(const Pose& o) const { return position == o.position && rotation == o.rotation; }
};

inline btTransform ToBt(const Pose& p) { return MakeBt(p.position, p.rotation); }
inline Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

} // namespace tv::physics
