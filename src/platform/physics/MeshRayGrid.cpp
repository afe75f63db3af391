#include "platform/physics/MeshRayGrid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace tv::physics {

namespace {

/// Cells per triangle the grid aims at: a wheel's short ray then meets about as many
/// triangles as Bullet's tree leaves it with, for a few times the mesh's memory.
constexpr double kCellsPerTriangle = 4.0;
constexpr int kMaxCellsPerAxis = 1024;
constexpr double kMaxCells = 1 << 22;
/// A cell holding more triangles than this means the mesh is too uneven for one grid.
constexpr std::uint32_t kMaxTrianglesPerCell = 96;
/// A ray crossing more cells than this (a long ray over a big mesh) takes Bullet's walk,
/// whose cost grows with the triangles near the ray rather than with its length.
constexpr int kMaxCellsCrossed = 256;

long long CellCount(const btVector3& extent, double cell) {
    long long n = 1;
    for (int a = 0; a < 3; ++a) n *= std::max(1LL, static_cast<long long>(std::ceil(extent[a] / cell)));
    return n;
}

/// The largest cell size whose grid over `extent` stays within `target` cells, found by
/// halving the range (the count steps down as the size grows).
double CellSizeFor(const btVector3& extent, double target) {
    double small = 1e-6, large = std::max({extent[0], extent[1], extent[2], btScalar(1e-6)});
    if (CellCount(extent, large) > target) return large;  // cannot happen for target >= 1
    for (int i = 0; i < 60; ++i) {
        const double mid = std::sqrt(small * large);
        (CellCount(extent, mid) > target ? small : large) = mid;
    }
    return large;
}

int CellOf(btScalar offset, btScalar inverseCell, int count) {
    const btScalar c = std::floor(offset * inverseCell);
    if (!(c >= 0)) return 0;
    if (c >= static_cast<btScalar>(count - 1)) return count - 1;
    return static_cast<int>(c);
}

} // namespace

MeshRayGrid::MeshRayGrid(const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                         const std::vector<int>& order) {
    Build(vertices, indices, order);
}

std::vector<int> MeshRayGrid::VisitOrder(btBvhTriangleMeshShape& shape, int triangleCount) {
    std::vector<int> order;
    btOptimizedBvh* tree = shape.getOptimizedBvh();
    if (!tree || !tree->isQuantized()) return order;
    std::vector<bool> seen(static_cast<std::size_t>(triangleCount), false);
    const auto& nodes = tree->getQuantizedNodeArray();
    // The array may end in a spare, zeroed node that reads as a leaf of triangle 0.
    for (int i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isLeafNode()) continue;
        const int t = nodes[i].getTriangleIndex();
        if (t < 0 || t >= triangleCount || seen[static_cast<std::size_t>(t)]) continue;
        seen[static_cast<std::size_t>(t)] = true;
        order.push_back(t);
    }
    if (static_cast<int>(order.size()) != triangleCount) order.clear();
    return order;
}

void MeshRayGrid::Build(const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                        const std::vector<int>& order) {
    const auto vertex = [&](int i) {
        const std::size_t at = 3 * static_cast<std::size_t>(i);
        return btVector3(vertices[at], vertices[at + 1], vertices[at + 2]);
    };
    // The same values Bullet's triangle test derives, in the same order of operations, so
    // the results are bit for bit its own.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    btScalar largestTriangle = 0;
    const int count = static_cast<int>(indices.size() / 3);
    const bool ordered = static_cast<int>(order.size()) == count;
    triangles_.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const int i = ordered ? order[static_cast<std::size_t>(k)] : k;
        Triangle t;
        t.v0 = vertex(indices[3 * i]);
        t.v1 = vertex(indices[3 * i + 1]);
        t.v2 = vertex(indices[3 * i + 2]);
        const btVector3 v10 = t.v1 - t.v0;
        const btVector3 v20 = t.v2 - t.v0;
        t.normal = v10.cross(v20);
        // A triangle without area never passes Bullet's test (both ends lie "on" its plane).
        if (t.normal.isZero()) continue;
        t.planeDistance = t.v0.dot(t.normal);
        t.edgeTolerance = t.normal.length2();
        t.edgeTolerance *= btScalar(-0.0001);
        t.unitNormal = t.normal;
        t.unitNormal.normalize();
        t.index = i;
        btVector3 tlo = t.v0, thi = t.v0;
        tlo.setMin(t.v1), tlo.setMin(t.v2), thi.setMax(t.v1), thi.setMax(t.v2);
        lo.setMin(tlo), hi.setMax(thi);
        largestTriangle = std::max(largestTriangle, (thi - tlo).length());
        triangles_.push_back(t);
    }
    if (triangles_.empty()) return;

    const btVector3 extent = hi - lo;
    const double target = std::clamp(kCellsPerTriangle * static_cast<double>(triangles_.size()), 1.0, kMaxCells);
    double cell = CellSizeFor(extent, target);
    cell = std::max(cell, static_cast<double>(std::max({extent[0], extent[1], extent[2]})) / kMaxCellsPerAxis);
    cellSize_ = static_cast<btScalar>(cell);
    const btScalar reach = std::max({std::abs(lo[0]), std::abs(lo[1]), std::abs(lo[2]), std::abs(hi[0]),
                                     std::abs(hi[1]), std::abs(hi[2])});
    // Rounding in the walk and in the hit point is a few ulps of the coordinates; a
    // triangle sits in every cell within `slack` of it. Bullet's edge tolerance lets a hit
    // land up to 1.5e-4 of a triangle's size outside it (the test accepts the triangle
    // grown by 3e-4 about its centroid).
    const btScalar slack = btScalar(1e-3) * cellSize_ + 64 * FLT_EPSILON * reach;
    const btScalar tolerance = btScalar(4e-4) * largestTriangle;
    const btScalar margin = 2 * (slack + tolerance);
    farLimit_ = slack / (16 * FLT_EPSILON);
    for (int a = 0; a < 3; ++a) {
        count_[a] = std::max(1, static_cast<int>(std::ceil((extent[a] + 2 * margin) / cellSize_)));
        if (count_[a] > kMaxCellsPerAxis + 8) return;  // a small mesh far from its origin
        origin_[a] = btScalar(0.5) * (lo[a] + hi[a]) - btScalar(0.5) * static_cast<btScalar>(count_[a]) * cellSize_;
    }

    // Count, then fill, the cells' lists: each triangle in every cell its padded bounds
    // touch, in the triangles' order.
    const btScalar inverse = btScalar(1) / cellSize_;
    const std::size_t cells = static_cast<std::size_t>(count_[0]) * count_[1] * count_[2];
    const auto range = [&](const Triangle& t, int lo3[3], int hi3[3]) {
        btVector3 tlo = t.v0, thi = t.v0;
        tlo.setMin(t.v1), tlo.setMin(t.v2), thi.setMax(t.v1), thi.setMax(t.v2);
        const btScalar pad = slack + btScalar(4e-4) * (thi - tlo).length();
        std::size_t covered = 1;
        for (int a = 0; a < 3; ++a) {
            lo3[a] = CellOf(tlo[a] - pad - origin_[a], inverse, count_[a]);
            hi3[a] = CellOf(thi[a] + pad - origin_[a], inverse, count_[a]);
            covered *= static_cast<std::size_t>(hi3[a] - lo3[a] + 1);
        }
        return covered;
    };
    const auto cellIndex = [&](int x, int y, int z) {
        return (static_cast<std::size_t>(z) * count_[1] + y) * count_[0] + x;
    };
    cellStart_.assign(cells + 1, 0);
    std::size_t references = 0;
    for (const Triangle& t : triangles_) {
        int lo3[3], hi3[3];
        references += range(t, lo3, hi3);
        // A few huge triangles over a fine grid would list themselves in most cells.
        if (references > 32 * triangles_.size() + 4 * cells) return;
        for (int z = lo3[2]; z <= hi3[2]; ++z)
            for (int y = lo3[1]; y <= hi3[1]; ++y)
                for (int x = lo3[0]; x <= hi3[0]; ++x) ++cellStart_[cellIndex(x, y, z) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) {
        if (cellStart_[c + 1] > kMaxTrianglesPerCell) return;
        cellStart_[c + 1] += cellStart_[c];
    }
    cellTriangles_.resize(references);
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < triangles_.size(); ++i) {
        int lo3[3], hi3[3];
        range(triangles_[i], lo3, hi3);
        for (int z = lo3[2]; z <= hi3[2]; ++z)
            for (int y = lo3[1]; y <= hi3[1]; ++y)
                for (int x = lo3[0]; x <= hi3[0]; ++x) cellTriangles_[fill[cellIndex(x, y, z)]++] = static_cast<std::uint32_t>(i);
    }
    usable_ = true;
}

btScalar MeshRayGrid::Test(const Triangle& t, const btVector3& from, const btVector3& to, btScalar lower,
                           btScalar upper, btScalar hitFraction,
                           const btCollisionObject* object, const btMatrix3x3& basis,
                           btCollisionWorld::RayResultCallback& callback) const {
    // Bullet's btTriangleRaycastCallback::processTriangle, step for step.
    btScalar distA = t.normal.dot(from);
    distA -= t.planeDistance;
    btScalar distB = t.normal.dot(to);
    distB -= t.planeDistance;
    if (distA * distB >= btScalar(0)) return hitFraction;
    const unsigned flags = callback.m_flags;
    if ((flags & btTriangleRaycastCallback::kF_FilterBackfaces) != 0 && distA <= btScalar(0)) return hitFraction;
    const btScalar projLength = distA - distB;
    const btScalar distance = distA / projLength;
    if (distance < lower || !(distance < upper)) return hitFraction;
    if (!(distance < hitFraction)) return hitFraction;
    btVector3 point;
    point.setInterpolate3(from, to, distance);
    const btVector3 v0p = t.v0 - point;
    const btVector3 v1p = t.v1 - point;
    if (!(v0p.cross(v1p).dot(t.normal) >= t.edgeTolerance)) return hitFraction;
    const btVector3 v2p = t.v2 - point;
    if (!(v1p.cross(v2p).dot(t.normal) >= t.edgeTolerance)) return hitFraction;
    if (!(v2p.cross(v0p).dot(t.normal) >= t.edgeTolerance)) return hitFraction;
    const bool flip = (flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) == 0 && distA <= btScalar(0);
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = 0;
    info.m_triangleIndex = t.index;
    btCollisionWorld::LocalRayResult result(object, &info, basis * (flip ? -t.unitNormal : t.unitNormal), distance);
    return callback.addSingleResult(result, true);
}

bool MeshRayGrid::Cast(const btVector3& from, const btVector3& to, const btCollisionObject* object,
                       const btMatrix3x3& basis, btCollisionWorld::RayResultCallback& callback) const {
    for (int a = 0; a < 3; ++a)
        if (!(std::abs(from[a]) <= farLimit_) || !(std::abs(to[a]) <= farLimit_)) return false;
    btScalar hitFraction = callback.m_closestHitFraction;
    // Clip the segment to the grid: hits lie inside it, with room to spare.
    const btVector3 d = to - from;
    btScalar enter = 0, leave = std::min(hitFraction, btScalar(1));
    for (int a = 0; a < 3; ++a) {
        const btScalar lo = origin_[a], hi = origin_[a] + static_cast<btScalar>(count_[a]) * cellSize_;
        if (d[a] == btScalar(0)) {
            if (from[a] < lo || from[a] > hi) return true;
            continue;
        }
        btScalar ta = (lo - from[a]) / d[a], tb = (hi - from[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        enter = std::max(enter, ta);
        leave = std::min(leave, tb);
    }
    if (!(enter <= leave)) return true;

    const btScalar inverse = btScalar(1) / cellSize_;
    int cell[3], step[3], ahead[3];
    btScalar next[3], inverseD[3];
    int crossed = 0;
    for (int a = 0; a < 3; ++a) {
        cell[a] = CellOf(from[a] + d[a] * enter - origin_[a], inverse, count_[a]);
        crossed += std::abs(CellOf(from[a] + d[a] * leave - origin_[a], inverse, count_[a]) - cell[a]);
        step[a] = d[a] > btScalar(0) ? 1 : d[a] < btScalar(0) ? -1 : 0;
        ahead[a] = step[a] > 0 ? 1 : 0;
        inverseD[a] = step[a] != 0 ? btScalar(1) / d[a] : btScalar(0);
        next[a] = BT_LARGE_FLOAT;
    }
    if (crossed > kMaxCellsCrossed) return false;
    // Each cell's exit is worked out from its own wall rather than summed step by step, so
    // its error stays a few ulps however far the walk goes.
    const auto exit = [&](int a) {
        return (origin_[a] + static_cast<btScalar>(cell[a] + ahead[a]) * cellSize_ - from[a]) * inverseD[a];
    };
    for (int a = 0; a < 3; ++a)
        if (step[a] != 0) next[a] = exit(a);

    // Each cell counts the hits within its own stretch of the segment (the first from the
    // start, the last to the end): a triangle listed in several cells is reported once,
    // and triangles met at one fraction are reported in the cell's, Bullet's, order.
    btScalar lower = -BT_LARGE_FLOAT;
    for (;;) {
        const int a = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
        const bool last = next[a] >= leave || cell[a] + step[a] < 0 || cell[a] + step[a] >= count_[a];
        const btScalar upper = last ? BT_LARGE_FLOAT : next[a];
        const std::size_t c = (static_cast<std::size_t>(cell[2]) * count_[1] + cell[1]) * count_[0] + cell[0];
        for (std::uint32_t k = cellStart_[c], end = cellStart_[c + 1]; k < end; ++k)
            hitFraction = Test(triangles_[cellTriangles_[k]], from, to, lower, upper, hitFraction, object, basis, callback);
        // Done at the end of the segment, or when the nearest hit lies before the next cell.
        if (last || hitFraction <= upper) break;
        lower = upper;
        cell[a] += step[a];
        next[a] = exit(a);
    }
    return true;
}

} // namespace tv::physics
