#pragma once

#include "platform/physics/Collider.h"

namespace tv {

/// A capsule (a cylinder with half-sphere caps) along a local axis, centred on `center`.
/// Size and axis can change at run time.
class CapsuleCollider : public Collider {
    TV_COMPONENT(CapsuleCollider, Collider)
public:
    static void Reflect(TypeBuilder<CapsuleCollider>& b);
    /// Cap radius in local metres, > 0.
    float radius() const { return radius_; }
    void SetRadius(float radius);
    /// Total length including both caps, local metres, > 0 (shorter than 2·radius is a sphere).
    float height() const { return height_; }
    void SetHeight(float height);
    /// Axis: 0 = X, 1 = Y, 2 = Z.
    int direction() const { return direction_; }
    void SetDirection(int axis);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    float Volume(const Vector3& scale) const override;
    bool Contains(const btVector3& local) const override;

private:
    void Built(const Vector3& scale, float& r, float& halfCylinder) const;
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
    float builtRadius_ = 0.5f, builtHalf_ = 0.5f;
};

} // namespace tv
