/*
 * Builds a capsule from a radius, a total height and an axis index. The setters log and refuse bad
 * values, keeping the old one, and otherwise mark the shape dirty. Built applies the scale for
 * both users: BuildShape stores its results for Contains, while Volume takes them into locals, so
 * asking for a volume leaves the built size alone.
 */
#include "platform/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/BulletMath.h"

namespace tv {

TV_DEFINE_COMPONENT(CapsuleCollider)

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& b) {
    b.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

void CapsuleCollider::SetRadius(float r) {
    if (!physics::IsFinite(r) || r <= 0.f) {
        Log::error(Describe() + ": radius " + physics::Num(r) + " refused, kept " + physics::Num(radius_));
        return;
    }
    radius_ = r;
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float h) {
    if (!physics::IsFinite(h) || h <= 0.f) {
        Log::error(Describe() + ": height " + physics::Num(h) + " refused, kept " + physics::Num(height_));
        return;
    }
    height_ = h;
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int axis) {
    // The axis is used as a vector index in Built and Contains, so it has to stay within 0 to 2.
    if (axis < 0 || axis > 2) {
        Log::error(Describe() + ": direction " + std::to_string(axis) + " is not 0 (X), 1 (Y) or 2 (Z); kept " +
                   std::to_string(direction_));
        return;
    }
    direction_ = axis;
    MarkShapeDirty();
}

void CapsuleCollider::Built(const Vector3& scale, float& r, float& halfCylinder) const {
    // a runs along the capsule, b and c across it: direction 1 gives b = 2 and c = 0.
    const int a = direction_, b = (direction_ + 1) % 3, c = (direction_ + 2) % 3;
    // The section has to stay round, so the larger cross scale wins. Radius 0.5 and height 2 along
    // Y at scale (1, 3, 2) give r = 1 and a half cylinder of 3 - 1 = 2. A height below the
    // diameter clamps to 0, leaving a sphere.
    r = radius_ * std::max(scale[b], scale[c]);
    halfCylinder = std::max(0.f, 0.5f * height_ * scale[a] - r);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) {
    Built(scale, builtRadius_, builtHalf_);
    // Bullet's capsule height is the distance between the cap centres, without the caps.
    const float h = 2.f * builtHalf_;
    if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(builtRadius_, h);
    if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(builtRadius_, h);
    return std::make_unique<btCapsuleShape>(builtRadius_, h);
}

float CapsuleCollider::Volume(const Vector3& scale) const {
    float r = 0.f, half = 0.f;
    Built(scale, r, half);
    return math::kPi * r * r * (2.f * half) + 4.f / 3.f * math::kPi * r * r * r;
}

bool CapsuleCollider::Contains(const btVector3& p) const {
    btVector3 q = p;
    // Clamping along the axis finds the nearest point of the core segment; a point exactly on the
    // surface counts as outside.
    q[direction_] = std::clamp(q[direction_], -builtHalf_, builtHalf_);
    return (p - q).length2() < builtRadius_ * builtRadius_;
}

} // namespace tv
