#pragma once

#include "platform/physics/Collider.h"

namespace tv {

/// A box centred on `center`, aligned with the object's axes.
class BoxCollider : public Collider {
    TV_COMPONENT(BoxCollider, Collider)
public:
    static void Reflect(TypeBuilder<BoxCollider>& b);
    /// Full edge lengths in local metres, each > 0.
    Vector3 size() const { return size_; }
    void SetSize(Vector3 size);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    float Volume(const Vector3& scale) const override;
    bool Contains(const btVector3& local) const override;

private:
    Vector3 size_{1.f};
    Vector3 half_{0.5f};  // scaled half extents of the built shape
};

} // namespace tv
