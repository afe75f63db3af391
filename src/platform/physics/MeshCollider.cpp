/*
 * Checks a triangle mesh before storing it, then turns it into a Bullet shape on demand. The mesh
 * and the convex flag change only after Validate accepts the combination, and each change marks
 * the shape dirty, so BuildShape can rely on valid indices. Vertices stay stored unscaled; each
 * build bakes the scale into a separate buffer. The triangle shape and its ray grid borrow members
 * of this object, which must therefore outlive the shape.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/MeshRayGrid.h"

namespace tv {

TV_DEFINE_COMPONENT(MeshCollider)

MeshCollider::MeshCollider() = default;
// Defined here because the header only forward-declares MeshRayGrid, and unique_ptr needs the
// complete type to delete it.
MeshCollider::~MeshCollider() = default;

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& b) {
    b.Property("convex", &MeshCollider::convex, &MeshCollider::SetConvex);
}

std::string MeshCollider::Validate(const std::vector<Vector3>& v, const std::vector<int>& idx, bool convex) const {
    if (idx.size() % 3 != 0) return std::to_string(idx.size()) + " indices is not a whole number of triangles";
    if (idx.empty()) return "no triangles";
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!physics::IsFinite(v[i])) return "vertex " + std::to_string(i) + " is not finite";
    bool anyArea = false;
    for (std::size_t i = 0; i < idx.size(); ++i) {
        // This must precede the area loops, which index v unchecked. The negative test comes
        // before the cast, which would turn -1 into a huge unsigned value.
        if (idx[i] < 0 || static_cast<std::size_t>(idx[i]) >= v.size())
            return "index " + std::to_string(idx[i]) + " at " + std::to_string(i) + " is outside the " +
                   std::to_string(v.size()) + " vertices";
    }
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vector3 &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
        // The cross product's length is twice the triangle's area, so the threshold corresponds to
        // 5e-11 square metres.
        if (glm::length(glm::cross(b - a, c - a)) > 1e-10f) anyArea = true;
    }
    if (!anyArea) return "every triangle has zero area";
    if (convex) {
        // The hull needs volume: some vertex must lie off the plane of a triangle with area.
        bool volume = false;
        for (std::size_t t = 0; t + 2 < idx.size() && !volume; t += 3) {
            const Vector3 &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
            Vector3 n = glm::cross(b - a, c - a);
            if (glm::length(n) <= 1e-10f) continue;
            // With a unit normal, the dot product below is the distance from the plane in metres:
            // a flat quad gives 0 throughout and is refused, while an apex 1 m above its base
            // passes.
            n = glm::normalize(n);
            for (const Vector3& p : v)
                if (std::abs(glm::dot(p - a, n)) > 1e-5f) volume = true;
        }
        if (!volume) return "a convex mesh needs vertices that span a volume";
    }
    return {};
}

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    if (auto e = Validate(vertices, indices, convex_); !e.empty()) {
        Log::error(Describe() + ": degenerate mesh refused (" + e + ")" +
                   (indices_.empty() ? std::string() : ", kept the previous mesh"));
        return false;
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    MarkShapeDirty();
    return true;
}

void MeshCollider::SetConvex(bool c) {
    if (c == convex_) return;
    if (!indices_.empty()) {
        // Only switching convex on can fail here, since the stored mesh has already passed the
        // other checks. Before a mesh is set, the flag changes freely and SetMesh checks against
        // it.
        if (auto e = Validate(vertices_, indices_, c); !e.empty()) {
            Log::error(Describe() + ": convex " + (c ? "on" : "off") + " refused (" + e + ")");
            return;
        }
    }
    convex_ = c;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) {
    if (indices_.empty()) return nullptr;
    scaledVertices_.clear();
    scaledVertices_.reserve(vertices_.size() * 3);
    for (const Vector3& v : vertices_) {
        Vector3 s = v * scale;
        scaledVertices_.insert(scaledVertices_.end(), {s.x, s.y, s.z});
    }
    // A convex build returns before making a grid, so the old one must go here.
    rayGrid_.reset();
    if (convex_) {
        auto hull = std::make_unique<btConvexHullShape>(scaledVertices_.data(), static_cast<int>(vertices_.size()),
                                                        static_cast<int>(3 * sizeof(btScalar)));
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        return hull;
    }
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(indices_.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
    mesh.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
    mesh.m_numVertices = static_cast<int>(vertices_.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(scaledVertices_.data());
    mesh.m_vertexStride = 3 * static_cast<int>(sizeof(btScalar));
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    triangles_ = std::make_unique<btTriangleIndexVertexArray>();
    triangles_->addIndexedMesh(mesh, PHY_INTEGER);
    // The flags ask for a quantized tree, built at once; VisitOrder reads that tree and returns an
    // empty order without it.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true, true);
    rayGrid_ = std::make_unique<physics::MeshRayGrid>(
        scaledVertices_, indices_, physics::MeshRayGrid::VisitOrder(*shape, mesh.m_numTriangles));
    if (rayGrid_->usable()) shape->setUserPointer(rayGrid_.get());
    return shape;
}

// Uses the bounding box, not the enclosed volume: extents 2, 1, 3 at scale 2, 1, 1 give 12.
float MeshCollider::Volume(const Vector3& scale) const {
    if (vertices_.empty()) return 0.f;
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    Vector3 s = (hi - lo) * scale;
    return s.x * s.y * s.z;
}

} // namespace tv
