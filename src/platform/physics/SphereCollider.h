#pragma once

#include "platform/physics/Collider.h"

namespace tv {

/// A sphere centred on `center`. Non-uniform scale uses the largest axis.
class SphereCollider : public Collider {
    TV_COMPONENT(SphereCollider, Collider)
public:
    static void Reflect(TypeBuilder<SphereCollider>& b);
    /// Radius in local metres, > 0.
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    float Volume(const Vector3& scale) const override;
    bool Contains(const btVector3& local) const override;

private:
    float radius_ = 0.5f;
    float built_ = 0.5f;
};

} // namespace tv
