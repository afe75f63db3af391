/*
 * Checks and stores a grid of heights and turns it into Bullet's terrain shape. The shape reads
 * heights_ in place instead of copying it, so the vector must outlive the shape, and new heights
 * call for a rebuilt one.
 */
#include "platform/physics/HeightfieldCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/BulletMath.h"

namespace tv {

TV_DEFINE_COMPONENT(HeightfieldCollider)

void HeightfieldCollider::Reflect(TypeBuilder<HeightfieldCollider>&) {}

bool HeightfieldCollider::SetHeights(int columns, int rows, std::vector<float> heights, Vector2 size) {
    std::string e;
    // Tested before the product below, so negative counts never reach the cast to size_t.
    if (columns < 2 || rows < 2) e = "a grid of " + std::to_string(columns) + " × " + std::to_string(rows) + " samples";
    else if (heights.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
        e = std::to_string(heights.size()) + " heights for " + std::to_string(columns) + " × " + std::to_string(rows);
    else if (!(size.x > 0.f) || !(size.y > 0.f) || !std::isfinite(size.x) || !std::isfinite(size.y))
        e = "size (" + physics::Num(size.x) + ", " + physics::Num(size.y) + ")";
    else if (std::any_of(heights.begin(), heights.end(), [](float h) { return !std::isfinite(h); }))
        e = "a non-finite height";
    if (!e.empty()) {
        Log::error(Describe() + ": heights refused (" + e + ")");
        return false;
    }
    columns_ = columns;
    rows_ = rows;
    heights_ = std::move(heights);
    size_ = size;
    auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    minHeight_ = *lo;
    // Keeps a flat grid from having bounds of no thickness: heights all at 5 give a range of 5 to
    // about 5.001.
    maxHeight_ = std::max(*hi, *lo + 1e-3f);
    MarkShapeDirty();
    return true;
}

Vector3 HeightfieldCollider::ShapeOffset(const Vector3& scale) const {
    // Bullet centres the terrain on the middle of its bounds. A size of (100, 50) with heights 0
    // to 10 at scale 1 gives (50, 5, 25).
    return Vector3(0.5f * size_.x, 0.5f * (minHeight_ + maxHeight_), 0.5f * size_.y) * scale;
}

std::unique_ptr<btCollisionShape> HeightfieldCollider::BuildShape(const Vector3& scale) {
    if (heights_.empty()) return nullptr;
    auto shape = std::make_unique<btHeightfieldTerrainShape>(columns_, rows_, heights_.data(), minHeight_, maxHeight_,
                                                             1, false);
    // Bullet spaces samples one unit apart, and n samples span n - 1 cells: 101 columns over 200 m
    // are scaled by 2.
    shape->setLocalScaling(btVector3(size_.x / static_cast<float>(columns_ - 1) * scale.x, scale.y,
                                     size_.y / static_cast<float>(rows_ - 1) * scale.z));
    shape->buildAccelerator();
    return shape;
}

} // namespace tv
