#pragma once

#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

namespace tv::physics {

/// The compound shape of a body: its colliders as children in the body's frame.
///
/// Bullet refits a compound's local bounds by asking every child for its bounds. A car's
/// body has nine children of which only the four wheel spheres move between steps, so this
/// shape keeps each child's bounds and refits from the kept ones of the children that did
/// not move, with the same numbers Bullet's refit gives.
class BodyShape : public btCompoundShape {
public:
    BodyShape() : btCompoundShape(false, 1) {}

    /// Puts child `index` at `pose` (body frame); the local bounds wait for RefitMoved.
    void MoveChild(int index, const btTransform& pose);
    /// Refits the local bounds, asking only the children moved since the last refit (all of
    /// them after children were added or removed).
    void RefitMoved();
    /// Bullet's refit over all children, which also renews the kept bounds.
    void recalculateLocalAabb() override;

private:
    void Union();

    std::vector<btVector3> childMin_, childMax_;  // kept bounds per child, body frame
    std::vector<std::uint64_t> moved_;            // one bit per child moved since the refit
    int keptRevision_ = -1;                       // the children's revision the kept bounds are of
};

} // namespace tv::physics
