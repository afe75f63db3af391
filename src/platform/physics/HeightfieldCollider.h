#pragma once

#include <vector>

#include "platform/physics/Collider.h"

namespace tv {

/// A static terrain: a regular grid of heights. The grid's corner sample (0, 0) sits at the
/// collider's centre (in the object's frame); samples run along +X and +Z.
class HeightfieldCollider : public Collider {
    TV_COMPONENT(HeightfieldCollider, Collider)
public:
    static void Reflect(TypeBuilder<HeightfieldCollider>& b);

    /// `heights` holds columns × rows samples, row by row (index = z · columns + x), in
    /// metres; `size` is the grid's extent along X and Z in metres (> 0). Needs at least
    /// 2 × 2 finite samples. Refused with a log line otherwise; returns whether accepted.
    bool SetHeights(int columns, int rows, std::vector<float> heights, Vector2 size);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const std::vector<float>& heights() const { return heights_; }
    Vector2 size() const { return size_; }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    float Volume(const Vector3& scale) const override { return 0.f; }
    bool staticOnly() const override { return true; }
    Vector3 ShapeOrigin(const Vector3& scale) const override { return center() * scale + ShapeOffset(scale); }

private:
    /// Offset from the grid's corner to the Bullet shape's origin (the middle of its bounds).
    Vector3 ShapeOffset(const Vector3& scale) const;
    int columns_ = 0, rows_ = 0;
    std::vector<float> heights_;
    Vector2 size_{1.f};
    float minHeight_ = 0.f, maxHeight_ = 0.f;
};

} // namespace tv
