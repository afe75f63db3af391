#pragma once

#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

class btBvhTriangleMeshShape;

namespace tv::physics {

/// A uniform grid over a static triangle mesh, in the mesh shape's frame, for rays.
///
/// Bullet walks its quantized tree for every ray: on a big ground mesh that walk costs
/// several times the few triangle tests a wheel's short ray needs. Here the ray visits only
/// the cells its segment crosses, in order, and stops as soon as its nearest hit lies
/// before the next cell. Each triangle is tested with the same arithmetic as Bullet's
/// btTriangleRaycastCallback (same edge tolerance, same back-face rule), and triangles are
/// listed in the order Bullet's tree visits them, so a ray reports the same triangles at
/// the same fractions as Bullet's own walk, and the same one where several meet it at one
/// fraction (through a shared edge or vertex).
class MeshRayGrid {
public:
    /// `vertices` are x, y, z triples in the shape's frame; three indices per triangle;
    /// `order` lists the triangles in Bullet's visiting order (VisitOrder), or is empty.
    MeshRayGrid(const std::vector<btScalar>& vertices, const std::vector<int>& indices, const std::vector<int>& order);

    /// The order in which Bullet's walk over `shape`'s tree meets its triangles (its leaves
    /// in the tree's array), or empty when the tree does not list each triangle once.
    static std::vector<int> VisitOrder(btBvhTriangleMeshShape& shape, int triangleCount);

    /// False when the mesh is too unevenly spread for a uniform grid to pay; such a mesh
    /// keeps Bullet's walk.
    bool usable() const { return usable_; }

    /// Reports to `callback` the triangles the segment `from` → `to` (shape frame) hits,
    /// as Bullet's ray against the mesh would: a LocalRayResult on `object` with the
    /// triangle's index, the normal turned to world by `basis`, and the fraction; honours
    /// the callback's flags and closest hit fraction. Returns false, having reported
    /// nothing, when the segment crosses too many cells or lies too far out for the grid's
    /// tolerances; the caller then uses Bullet's walk.
    bool Cast(const btVector3& from, const btVector3& to, const btCollisionObject* object, const btMatrix3x3& basis,
              btCollisionWorld::RayResultCallback& callback) const;

    /// True when certainly no triangle of the mesh (those without area too) has bounds that
    /// meet the box `lo` … `hi` (shape frame; touching counts as meeting, as in Bullet's box
    /// test). False when some may, or when the box covers too many of the grid's columns
    /// to tell cheaply. A body's part clear of the ground needs no look at its triangles.
    bool BoxClearOfTriangles(const btVector3& lo, const btVector3& hi) const;

    /// How a search of the grid's triangles ended.
    enum class Search { kNone, kFound, kUnknown };

    /// Hands `near(v0, v1, v2, unitNormal)` (shape frame) the triangles listed in the cells
    /// that the box `lo` … `hi` covers, until it returns true (kFound). Every triangle that
    /// comes into the box is among them; some are handed over more than once, some lie
    /// outside the box. kUnknown, having handed over nothing, when the box covers more cells
    /// than a quick look is worth, or when the mesh has triangles without area, which the
    /// grid does not list.
    template <class Near>
    Search FindTriangleInBox(const btVector3& lo, const btVector3& hi, Near&& near) const;

private:
    /// A triangle with the values Bullet's test derives from it, worked out once.
    struct Triangle {
        btVector3 normal;        // (v1 - v0) × (v2 - v0), not normalized
        btScalar planeDistance;  // v0 · normal
        btScalar edgeTolerance;  // -0.0001 |normal|², how far outside an edge still counts
        int index;               // the triangle's index in the mesh
        btVector3 v0, v1, v2;
        btVector3 unitNormal;
    };

    void Build(const std::vector<btScalar>& vertices, const std::vector<int>& indices, const std::vector<int>& order);
    /// Lists each triangle in the cells its padded bounds touch, leaving out those the
    /// padded triangle misses. False when the lists would grow too long.
    bool Fill(btScalar slack);
    /// Per column of cells along y, the lowest bottom and highest top of the bounds of the
    /// triangles over it.
    void FillColumns(const std::vector<btScalar>& vertices, const std::vector<int>& indices);
    /// The columns (first and last cell along x and along z) that the box `lo` … `hi`
    /// covers; CellOf keeps the order of coordinates, so boxes that overlap along x and z
    /// share a column.
    struct Columns {
        int x0, x1, z0, z1;
    };
    Columns ColumnsOf(const btVector3& lo, const btVector3& hi) const;
    /// The first and last cell along each axis that the box covers; false when the box
    /// covers too many cells, or the grid cannot list every triangle.
    bool CellsOf(const btVector3& lo, const btVector3& hi, int from[3], int to[3]) const;
    btScalar Report(const Triangle& t, btScalar distA, btScalar distance, unsigned flags,
                    const btCollisionObject* object, const btMatrix3x3& basis,
                    btCollisionWorld::RayResultCallback& callback) const;

    std::vector<Triangle> triangles_;           // in Bullet's visiting order
    std::vector<std::uint32_t> cellStart_;      // per cell, where its run in cellTriangles_ starts
    std::vector<std::uint32_t> cellTriangles_;  // positions in triangles_, cell by cell, ascending
    std::vector<btScalar> columnBounds_;        // per column (z, x): lowest bottom, highest top
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};       // the grid's corners
    btScalar cellSize_ = 1;
    btScalar inverseCell_ = 1;
    btScalar farLimit_ = 0;  // rays with a coordinate beyond this go to Bullet
    int count_[3] = {0, 0, 0};
    bool usable_ = false;
    bool hasFlatTriangles_ = false;  // triangles without area, left out of the cells
};

template <class Near>
MeshRayGrid::Search MeshRayGrid::FindTriangleInBox(const btVector3& lo, const btVector3& hi, Near&& near) const {
    int from[3], to[3];
    if (!CellsOf(lo, hi, from, to)) return Search::kUnknown;
    for (int z = from[2]; z <= to[2]; ++z)
        for (int y = from[1]; y <= to[1]; ++y)
            for (int x = from[0]; x <= to[0]; ++x) {
                const std::size_t c = (static_cast<std::size_t>(z) * count_[1] + y) * count_[0] + x;
                for (std::uint32_t k = cellStart_[c], end = cellStart_[c + 1]; k < end; ++k) {
                    const Triangle& t = triangles_[cellTriangles_[k]];
                    if (near(t.v0, t.v1, t.v2, t.unitNormal)) return Search::kFound;
                }
            }
    return Search::kNone;
}

} // namespace tv::physics
