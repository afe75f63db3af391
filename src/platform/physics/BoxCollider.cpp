/*
 * Turns full edge lengths into a Bullet box. SetSize stores a valid size and marks the shape
 * dirty; BuildShape later scales it and keeps the half extents that Contains tests against.
 * Contains therefore answers for the last built box, while Volume uses the current size and the
 * scale it is given.
 */
#include "platform/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/BulletMath.h"

namespace tv {

TV_DEFINE_COMPONENT(BoxCollider)

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& b) { b.Property("size", &BoxCollider::size, &BoxCollider::SetSize); }

void BoxCollider::SetSize(Vector3 s) {
    // NaN compares false with <= 0, so it needs the finite check.
    if (!physics::IsFinite(s) || s.x <= 0.f || s.y <= 0.f || s.z <= 0.f) {
        Log::error(Describe() + ": size " + physics::Num(s) + " refused, kept " + physics::Num(size_));
        return;
    }
    size_ = s;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) {
    half_ = 0.5f * size_ * scale;
    auto shape = std::make_unique<btBoxShape>(physics::ToBt(half_));
    // Bullet keeps the margin inside the box, so the box keeps its exact size; a thin box
    // needs a thinner margin.
    float minHalf = std::min(half_.x, std::min(half_.y, half_.z));
    // A smallest half extent of 0.02 gets a margin of 0.01; below 0.002 the floor of 0.001 takes
    // over.
    if (minHalf < 0.08f) shape->setMargin(std::max(0.001f, minHalf * 0.5f));
    return shape;
}

float BoxCollider::Volume(const Vector3& scale) const {
    Vector3 s = size_ * scale;
    return s.x * s.y * s.z;
}

bool BoxCollider::Contains(const btVector3& p) const {
    return std::abs(p.x()) < half_.x && std::abs(p.y()) < half_.y && std::abs(p.z()) < half_.z;
}

} // namespace tv
