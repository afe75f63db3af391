#include "platform/physics/MeshRayGrid.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <utility>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace tv::physics {

namespace {

/// Cells per triangle the grid aims at: a wheel's short ray then meets fewer triangles
/// than Bullet's tree leaves it with, for a few times the mesh's memory.
constexpr double kCellsPerTriangle = 8.0;
constexpr double kMaxCells = 1 << 22;
constexpr int kMaxCellsPerAxis = 1024;
/// A cell holding more triangles than this means the mesh is too uneven for one grid.
constexpr std::uint32_t kMaxTrianglesPerCell = 96;
/// A ray crossing more cells than this (a long ray over a big mesh) takes Bullet's walk,
/// whose cost grows with the triangles near the ray rather than with its length.
constexpr btScalar kMaxCellsCrossed = 256;

/// A box over more columns than this (a huge body over a fine grid) is not looked at.
constexpr long kMaxBoxColumns = 64;
/// Nor are the triangles of a box over more cells than this.
constexpr long kMaxBoxCells = 64;

/// Bullet's edge tolerance accepts a point up to 1.5e-4 of a triangle's size outside it
/// (the test passes the triangle grown by 3e-4 about its centroid); cells take it with
/// room to spare.
constexpr btScalar kEdgeReach = 4e-4f;

int CellOf(btScalar offset, btScalar inverseCell, int count) {
    const btScalar c = offset * inverseCell;
    if (!(c >= 0)) return 0;
    if (c >= static_cast<btScalar>(count - 1)) return count - 1;
    return static_cast<int>(c);  // truncation is the floor here
}

/// Vertex `i` of x, y, z triples.
btVector3 VertexAt(const std::vector<btScalar>& vertices, int i) {
    const std::size_t at = 3 * static_cast<std::size_t>(i);
    return btVector3(vertices[at], vertices[at + 1], vertices[at + 2]);
}

/// A triangle's separating axes (its normal and its edges crossed with the three
/// coordinate axes) with its extent along each, for testing it against many cells.
class SeparatingAxes {
public:
    SeparatingAxes(const btVector3& a, const btVector3& b, const btVector3& c) {
        const double v[3][3] = {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}, {c[0], c[1], c[2]}};
        double e[3][3];
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) e[i][k] = v[(i + 1) % 3][k] - v[i][k];
        Add(Cross(e[0], e[1]), v);
        for (const auto& edge : e)
            for (int k = 0; k < 3; ++k) {
                const double unit[3] = {k == 0 ? 1.0 : 0.0, k == 1 ? 1.0 : 0.0, k == 2 ? 1.0 : 0.0};
                Add(Cross(unit, edge), v);
            }
    }
    /// Whether the triangle reaches the cube of half size `half` around `centre`.
    bool Touches(const btVector3& centre, double half) const {
        for (const Axis& x : axes_) {
            const double d = x.dir[0] * centre[0] + x.dir[1] * centre[1] + x.dir[2] * centre[2];
            const double r = half * x.spread;
            if (x.lo - d > r || x.hi - d < -r) return false;
        }
        return true;
    }

private:
    struct Axis {
        double dir[3];
        double spread;  // |x| + |y| + |z|: the cube's reach along the axis per unit half size
        double lo, hi;  // the triangle's extent along it
    };
    static std::array<double, 3> Cross(const double* p, const double* q) {
        return {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
    }
    void Add(const std::array<double, 3>& dir, const double (&v)[3][3]) {
        Axis& x = axes_[count_++];
        x = {{dir[0], dir[1], dir[2]}, std::abs(dir[0]) + std::abs(dir[1]) + std::abs(dir[2]), 1e300, -1e300};
        for (const double* p : v) {
            const double d = dir[0] * p[0] + dir[1] * p[1] + dir[2] * p[2];
            x.lo = std::min(x.lo, d), x.hi = std::max(x.hi, d);
        }
    }
    std::array<Axis, 10> axes_{};
    int count_ = 0;
};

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
    const auto vertex = [&](int i) { return VertexAt(vertices, i); };
    // The same values Bullet's triangle test derives, in the same order of operations, so
    // the results are bit for bit its own.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    btScalar largest = 0;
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
        if (t.normal.isZero()) {
            hasFlatTriangles_ = true;
            continue;
        }
        t.planeDistance = t.v0.dot(t.normal);
        t.edgeTolerance = t.normal.length2();
        t.edgeTolerance *= btScalar(-0.0001);
        t.unitNormal = t.normal;
        t.unitNormal.normalize();
        t.index = i;
        btVector3 tlo = t.v0, thi = t.v0;
        tlo.setMin(t.v1), tlo.setMin(t.v2), thi.setMax(t.v1), thi.setMax(t.v2);
        lo.setMin(tlo), hi.setMax(thi);
        largest = std::max(largest, (thi - tlo).length());
        triangles_.push_back(t);
    }
    if (triangles_.empty()) return;

    // Rounding in the walk and in the hit point is a few ulps of the coordinates: every
    // triangle sits in each cell within `slack` of it (plus its edge tolerance), and the
    // grid reaches `margin` past the mesh.
    const double reach = std::max({std::abs(lo[0]), std::abs(lo[1]), std::abs(lo[2]), std::abs(hi[0]),
                                   std::abs(hi[1]), std::abs(hi[2])});
    const auto slackFor = [&](double cell) { return 1e-3 * cell + 64 * FLT_EPSILON * reach; };
    const auto marginFor = [&](double cell) { return 2 * (slackFor(cell) + kEdgeReach * largest); };
    const auto countFor = [&](double cell, int a) {
        return std::max(1.0, std::ceil((hi[a] - lo[a] + 2 * marginFor(cell)) / cell));
    };
    // The smallest cell whose grid stays within the target count (the count falls as the
    // cell grows), and no more than kMaxCellsPerAxis cells along the mesh's longest side.
    const double target = std::clamp(kCellsPerTriangle * static_cast<double>(triangles_.size()), 1.0, kMaxCells);
    const double longest = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2], btScalar(1e-6)});
    double small = longest / kMaxCellsPerAxis, large = 4 * longest;
    const auto fits = [&](double cell) { return countFor(cell, 0) * countFor(cell, 1) * countFor(cell, 2) <= target; };
    if (fits(small)) large = small;
    for (int i = 0; i < 50 && large > small * (1 + 1e-6); ++i) {
        const double mid = std::sqrt(small * large);
        (fits(mid) ? large : small) = mid;
    }
    cellSize_ = static_cast<btScalar>(large);
    inverseCell_ = btScalar(1) / cellSize_;
    const btScalar slack = static_cast<btScalar>(slackFor(cellSize_));
    farLimit_ = slack / (16 * FLT_EPSILON);
    for (int a = 0; a < 3; ++a) {
        const double n = countFor(cellSize_, a);
        if (n > kMaxCellsPerAxis + 8) return;  // a small mesh far from its origin
        count_[a] = static_cast<int>(n);
        lo_[a] = btScalar(0.5) * (lo[a] + hi[a]) - btScalar(0.5) * static_cast<btScalar>(count_[a]) * cellSize_;
        hi_[a] = lo_[a] + static_cast<btScalar>(count_[a]) * cellSize_;
    }
    usable_ = Fill(slack);
    if (usable_) FillColumns(vertices, indices);
}

void MeshRayGrid::FillColumns(const std::vector<btScalar>& vertices, const std::vector<int>& indices) {
    columnBounds_.assign(2 * static_cast<std::size_t>(count_[0]) * count_[2], 0);
    for (std::size_t c = 0; c < columnBounds_.size(); c += 2) {
        columnBounds_[c] = BT_LARGE_FLOAT;
        columnBounds_[c + 1] = -BT_LARGE_FLOAT;
    }
    // Every triangle, as Bullet's walk hands it over (the stored vertices, lowest and
    // highest coordinate of the three): those without area meet boxes too.
    const auto vertex = [&](int i) { return VertexAt(vertices, i); };
    for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
        const btVector3 a = vertex(indices[k]), b = vertex(indices[k + 1]), c = vertex(indices[k + 2]);
        btVector3 tlo = a, thi = a;
        tlo.setMin(b), tlo.setMin(c), thi.setMax(b), thi.setMax(c);
        const Columns span = ColumnsOf(tlo, thi);
        for (int z = span.z0; z <= span.z1; ++z)
            for (int x = span.x0; x <= span.x1; ++x) {
                btScalar* column = &columnBounds_[2 * (static_cast<std::size_t>(z) * count_[0] + x)];
                column[0] = std::min(column[0], tlo[1]);
                column[1] = std::max(column[1], thi[1]);
            }
    }
}

MeshRayGrid::Columns MeshRayGrid::ColumnsOf(const btVector3& lo, const btVector3& hi) const {
    return {CellOf(lo[0] - lo_[0], inverseCell_, count_[0]), CellOf(hi[0] - lo_[0], inverseCell_, count_[0]),
            CellOf(lo[2] - lo_[2], inverseCell_, count_[2]), CellOf(hi[2] - lo_[2], inverseCell_, count_[2])};
}

bool MeshRayGrid::BoxClearOfTriangles(const btVector3& lo, const btVector3& hi) const {
    if (columnBounds_.empty()) return false;
    const Columns span = ColumnsOf(lo, hi);
    if (static_cast<long>(span.x1 - span.x0 + 1) * (span.z1 - span.z0 + 1) > kMaxBoxColumns) return false;
    for (int z = span.z0; z <= span.z1; ++z)
        for (int x = span.x0; x <= span.x1; ++x) {
            const btScalar* column = &columnBounds_[2 * (static_cast<std::size_t>(z) * count_[0] + x)];
            if (!(hi[1] < column[0] || lo[1] > column[1])) return false;
        }
    return true;
}

bool MeshRayGrid::CellsOf(const btVector3& lo, const btVector3& hi, int from[3], int to[3]) const {
    if (!usable_ || hasFlatTriangles_) return false;
    long cells = 1;
    for (int a = 0; a < 3; ++a) {
        from[a] = CellOf(lo[a] - lo_[a], inverseCell_, count_[a]);
        to[a] = CellOf(hi[a] - lo_[a], inverseCell_, count_[a]);
        cells *= to[a] - from[a] + 1;
    }
    return cells <= kMaxBoxCells;
}

bool MeshRayGrid::Fill(btScalar slack) {
    const std::size_t cells = static_cast<std::size_t>(count_[0]) * count_[1] * count_[2];
    const std::size_t limit = 32 * triangles_.size() + 4 * cells;
    // Pairs of cell and triangle first, then sorted into the cells' lists by counting; the
    // triangles keep their order within each cell.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    pairs.reserve(4 * triangles_.size());
    for (std::size_t i = 0; i < triangles_.size(); ++i) {
        const Triangle& t = triangles_[i];
        btVector3 tlo = t.v0, thi = t.v0;
        tlo.setMin(t.v1), tlo.setMin(t.v2), thi.setMax(t.v1), thi.setMax(t.v2);
        const btScalar pad = slack + kEdgeReach * (thi - tlo).length();
        int from[3], to[3], spread = 0;
        std::size_t covered = 1;
        for (int a = 0; a < 3; ++a) {
            from[a] = CellOf(tlo[a] - pad - lo_[a], inverseCell_, count_[a]);
            to[a] = CellOf(thi[a] + pad - lo_[a], inverseCell_, count_[a]);
            spread += to[a] > from[a] ? 1 : 0;
            covered *= static_cast<std::size_t>(to[a] - from[a] + 1);
        }
        // A few huge triangles over a fine grid would list themselves in most cells.
        if (pairs.size() + covered > limit) return false;
        // The cells of the padded bounds that the padded triangle reaches (along a single
        // row of cells, all of them).
        const SeparatingAxes axes(t.v0, t.v1, t.v2);
        const double half = 0.5 * cellSize_ + pad;
        for (int z = from[2]; z <= to[2]; ++z)
            for (int y = from[1]; y <= to[1]; ++y)
                for (int x = from[0]; x <= to[0]; ++x) {
                    const btVector3 centre = lo_ + btVector3(x + btScalar(0.5), y + btScalar(0.5), z + btScalar(0.5)) * cellSize_;
                    if (spread >= 2 && !axes.Touches(centre, half)) continue;
                    pairs.emplace_back(static_cast<std::uint32_t>((static_cast<std::size_t>(z) * count_[1] + y) * count_[0] + x),
                                       static_cast<std::uint32_t>(i));
                }
    }
    cellStart_.assign(cells + 1, 0);
    for (const auto& [c, t] : pairs) ++cellStart_[c + 1];
    for (std::size_t c = 0; c < cells; ++c) {
        if (cellStart_[c + 1] > kMaxTrianglesPerCell) return false;
        cellStart_[c + 1] += cellStart_[c];
    }
    cellTriangles_.resize(pairs.size());
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (const auto& [c, t] : pairs) cellTriangles_[fill[c]++] = t;
    return true;
}

btScalar MeshRayGrid::Report(const Triangle& t, btScalar distA, btScalar distance, unsigned flags,
                             const btCollisionObject* object, const btMatrix3x3& basis,
                             btCollisionWorld::RayResultCallback& callback) const {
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
    const unsigned flags = callback.m_flags;
    const bool frontOnly = (flags & btTriangleRaycastCallback::kF_FilterBackfaces) != 0;
    // The hits on the triangles of cell `c` whose fraction lies in [lower, upper).
    const auto testCell = [&](std::size_t c, btScalar lower, btScalar upper) {
        for (std::uint32_t k = cellStart_[c], end = cellStart_[c + 1]; k < end; ++k) {
            // Bullet's btTriangleRaycastCallback::processTriangle, step for step.
            const Triangle& t = triangles_[cellTriangles_[k]];
            btScalar distA = t.normal.dot(from);
            distA -= t.planeDistance;
            btScalar distB = t.normal.dot(to);
            distB -= t.planeDistance;
            if (distA * distB >= btScalar(0)) continue;
            if (frontOnly && distA <= btScalar(0)) continue;
            const btScalar projLength = distA - distB;
            const btScalar distance = distA / projLength;
            if (distance < lower || !(distance < upper) || !(distance < hitFraction)) continue;
            btVector3 point;
            point.setInterpolate3(from, to, distance);
            const btVector3 v0p = t.v0 - point;
            const btVector3 v1p = t.v1 - point;
            if (!(v0p.cross(v1p).dot(t.normal) >= t.edgeTolerance)) continue;
            const btVector3 v2p = t.v2 - point;
            if (!(v1p.cross(v2p).dot(t.normal) >= t.edgeTolerance)) continue;
            if (!(v2p.cross(v0p).dot(t.normal) >= t.edgeTolerance)) continue;
            hitFraction = Report(t, distA, distance, flags, object, basis, callback);
        }
    };
    const auto indexOf = [&](const int* cell) {
        return (static_cast<std::size_t>(cell[2]) * count_[1] + cell[1]) * count_[0] + cell[0];
    };

    // Most short rays (a wheel's) start and end in one cell, or in the cell they reach
    // from outside the grid: the part inside the grid then lies in that cell alone.
    int cell[3], end[3];
    for (int a = 0; a < 3; ++a) {
        cell[a] = CellOf(from[a] - lo_[a], inverseCell_, count_[a]);
        end[a] = CellOf(to[a] - lo_[a], inverseCell_, count_[a]);
    }
    if (cell[0] == end[0] && cell[1] == end[1] && cell[2] == end[2]) {
        testCell(indexOf(cell), -BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        return true;
    }

    // Clip the segment to the grid: hits lie inside it, with room to spare.
    const btVector3 d = to - from;
    btScalar enter = 0, leave = std::min(hitFraction, btScalar(1));
    btScalar inverseD[3];
    for (int a = 0; a < 3; ++a) {
        if (d[a] == btScalar(0)) {
            if (from[a] < lo_[a] || from[a] > hi_[a]) return true;
            inverseD[a] = 0;
            continue;
        }
        inverseD[a] = btScalar(1) / d[a];
        btScalar ta = (lo_[a] - from[a]) * inverseD[a], tb = (hi_[a] - from[a]) * inverseD[a];
        if (ta > tb) std::swap(ta, tb);
        enter = std::max(enter, ta);
        leave = std::min(leave, tb);
    }
    if (!(enter <= leave)) return true;
    if ((std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2])) * (leave - enter) * inverseCell_ > kMaxCellsCrossed)
        return false;

    int step[3], ahead[3];
    btScalar next[3];
    // Each cell's exit is worked out from its own wall rather than summed step by step, so
    // its error stays a few ulps however far the walk goes.
    const auto exit = [&](int a) {
        return (lo_[a] + static_cast<btScalar>(cell[a] + ahead[a]) * cellSize_ - from[a]) * inverseD[a];
    };
    for (int a = 0; a < 3; ++a) {
        if (enter > btScalar(0)) cell[a] = CellOf(from[a] + d[a] * enter - lo_[a], inverseCell_, count_[a]);
        step[a] = d[a] > btScalar(0) ? 1 : d[a] < btScalar(0) ? -1 : 0;
        ahead[a] = step[a] > 0 ? 1 : 0;
        next[a] = step[a] != 0 ? exit(a) : btScalar(BT_LARGE_FLOAT);
    }

    // Each cell counts the hits within its own stretch of the segment (the first from the
    // start, the last to the end): a triangle listed in several cells is reported once,
    // and triangles met at one fraction are reported in the cell's, Bullet's, order.
    btScalar lower = -BT_LARGE_FLOAT;
    for (;;) {
        const int a = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
        const bool last = next[a] >= leave || cell[a] + step[a] < 0 || cell[a] + step[a] >= count_[a];
        const btScalar upper = last ? btScalar(BT_LARGE_FLOAT) : next[a];
        testCell(indexOf(cell), lower, upper);
        // Done at the end of the segment, or when the nearest hit lies before the next cell.
        if (last || hitFraction <= upper) break;
        lower = upper;
        cell[a] += step[a];
        next[a] = exit(a);
    }
    return true;
}

} // namespace tv::physics
