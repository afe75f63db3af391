#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace tv::physics {

/// Casts a ray through a Bullet world like btCollisionWorld::rayTest, except that boxes
/// (on their own or as children of a body's compound) are intersected exactly and static
/// triangle meshes are walked through their own grid.
///
/// Bullet's ray against a convex shape is an iterative support-point search whose error
/// grows with the shape's size: on a road box hundreds of metres long, a one-metre ray
/// lands decimetres off the face or misses it. Boxes are the ground of most scenes and
/// the wheels read it every step, so they get the exact slab test. Static triangle meshes
/// made by MeshCollider are walked through their own grid (MeshRayGrid) with Bullet's
/// triangle test, instead of Bullet's tree. Other shapes keep Bullet's own test.
/// Lets a ray callback turn down a compound's child before its shape is tested (a child on
/// a layer the query does not want costs nothing then).
class RayChildFilter {
public:
    virtual ~RayChildFilter() = default;
    virtual bool NeedsChild(const btCollisionObject& object, int child) const = 0;
};

class RayTester {
public:
    /// Reports every hit between `from` and `to` (world) to `callback`, honouring its
    /// needsCollision filter, its closest hit fraction and, when given, the `filter`'s
    /// choice of compound children.
    static void Run(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& callback, const RayChildFilter* filter = nullptr);
};

} // namespace tv::physics
