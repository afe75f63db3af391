#pragma once

#include <vector>

#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

namespace tv {

namespace physics {
class MeshRayGrid;
}

/// A collider made from a triangle mesh: with `convex` set, the convex hull of the
/// vertices (may ride on a Rigidbody); otherwise the triangles themselves, static only.
/// A triangle's front face is the side (v1 − v0) × (v2 − v0) points to (clockwise when
/// seen from the front); rays hit front faces only.
class MeshCollider : public Collider {
    TV_COMPONENT(MeshCollider, Collider)
public:
    MeshCollider();
    ~MeshCollider() override;
    static void Reflect(TypeBuilder<MeshCollider>& b);

    /// Vertices in local metres and three indices per triangle. A degenerate mesh (index
    /// out of range, index count not a multiple of 3, non-finite vertex, no triangle with
    /// area, or fewer than 4 vertices spanning a volume for a convex one) is refused with
    /// a log line and the previous mesh is kept. Returns whether it was accepted.
    bool SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;
    float Volume(const Vector3& scale) const override;
    bool staticOnly() const override { return !convex_; }

private:
    std::string Validate(const std::vector<Vector3>& vertices, const std::vector<int>& indices, bool convex) const;
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    std::vector<btScalar> scaledVertices_;  // kept alive for Bullet's triangle array
    std::unique_ptr<btTriangleIndexVertexArray> triangles_;
    // Rays against the triangles walk this instead of Bullet's tree; the shape's user
    // pointer points at it (null when the mesh suits no grid).
    std::unique_ptr<physics::MeshRayGrid> rayGrid_;
    bool convex_ = false;
};

} // namespace tv
