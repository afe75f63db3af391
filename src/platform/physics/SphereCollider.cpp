/*
 * Supplies the sphere's Bullet shape, volume and inside test. A new radius only marks the shape
 * dirty; BuildShape then stores the scaled radius that Contains compares against.
 */
#include "platform/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/BulletMath.h"

namespace tv {

TV_DEFINE_COMPONENT(SphereCollider)

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& b) {
    b.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

// Zero, negative, NaN and infinite values are logged and leave the old radius in force.
void SphereCollider::SetRadius(float r) {
    if (!physics::IsFinite(r) || r <= 0.f) {
        Log::error(Describe() + ": radius " + physics::Num(r) + " refused, kept " + physics::Num(radius_));
        return;
    }
    radius_ = r;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) {
    // Radius 0.5 with scale (1, 3, 2) gives 1.5.
    built_ = radius_ * std::max(scale.x, std::max(scale.y, scale.z));
    return std::make_unique<btSphereShape>(built_);
}

float SphereCollider::Volume(const Vector3& scale) const {
    float r = radius_ * std::max(scale.x, std::max(scale.y, scale.z));
    return 4.f / 3.f * math::kPi * r * r * r;
}

// Squared lengths avoid a root; a point exactly on the surface counts as outside.
bool SphereCollider::Contains(const btVector3& p) const { return p.length2() < built_ * built_; }

} // namespace tv
