// Bodies against a static mesh ask which of their child shapes have a triangle in reach. A
// mesh collider's grid tells most of those clear of the ground without Bullet's tree walk;
// a box it calls clear must have no triangle in reach by Bullet's walk, also when the box
// only touches a triangle's bounds or the triangle has no area.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/MeshRayGrid.h"

namespace tv {
namespace {

/// A bumpy ground of n × n cells, plus zero-area triangles: a spike standing up out of it
/// (three vertices in a line) and a collapsed one (three times the same vertex).
struct Ground {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    btVector3 spikeTop{0, 0, 0}, point{0, 0, 0};
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<physics::MeshRayGrid> grid;

    Ground(int n, float cell, unsigned seed, bool withFlatTriangles = true) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> bump(-0.3f, 0.3f);
        const auto add = [&](float x, float y, float z) {
            vertices.insert(vertices.end(), {x, y, z});
            return static_cast<int>(vertices.size() / 3 - 1);
        };
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x) add((x - n / 2) * cell, bump(rng), (z - n / 2) * cell);
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, d, a, d, b});
            }
        if (withFlatTriangles) {
            spikeTop = btVector3(1.3f, 4.f, -2.1f);
            indices.insert(indices.end(), {add(1.3f, 0.f, -2.1f), add(1.3f, 2.f, -2.1f), add(1.3f, 4.f, -2.1f)});
            point = btVector3(-3.7f, 3.f, 2.9f);
            const int p = add(-3.7f, 3.f, 2.9f);
            indices.insert(indices.end(), {p, p, p});
        }

        btIndexedMesh mesh;
        mesh.m_numTriangles = static_cast<int>(indices.size() / 3);
        mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        mesh.m_triangleIndexStride = 3 * sizeof(int);
        mesh.m_numVertices = static_cast<int>(vertices.size() / 3);
        mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        mesh.m_vertexStride = 3 * sizeof(btScalar);
        arrays = std::make_unique<btTriangleIndexVertexArray>();
        arrays->addIndexedMesh(mesh);
        shape = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true, true);
        grid = std::make_unique<physics::MeshRayGrid>(vertices, indices,
                                                      physics::MeshRayGrid::VisitOrder(*shape, mesh.m_numTriangles));
    }

    /// Bullet's answer: its tree walk over the boxes' union, each triangle's bounds against
    /// each box.
    std::uint64_t WalkNear(const std::vector<btVector3>& lo, const std::vector<btVector3>& hi) const {
        struct Finder : btTriangleCallback {
            const std::vector<btVector3>* lo;
            const std::vector<btVector3>* hi;
            std::uint64_t found = 0;
            void processTriangle(btVector3* t, int, int) override {
                btVector3 tlo = t[0], thi = t[0];
                tlo.setMin(t[1]), tlo.setMin(t[2]), thi.setMax(t[1]), thi.setMax(t[2]);
                for (std::size_t i = 0; i < lo->size(); ++i)
                    if (TestAabbAgainstAabb2(tlo, thi, (*lo)[i], (*hi)[i])) found |= std::uint64_t{1} << i;
            }
        } finder;
        finder.lo = &lo;
        finder.hi = &hi;
        btVector3 qlo = lo[0], qhi = hi[0];
        for (std::size_t i = 1; i < lo.size(); ++i) qlo.setMin(lo[i]), qhi.setMax(hi[i]);
        shape->processAllTriangles(&finder, qlo, qhi);
        return finder.found;
    }

    bool GridClear(const btVector3& lo, const btVector3& hi) const { return grid->BoxClearOfTriangles(lo, hi); }
};

TEST(MeshBoxQuery, BoxesTheGridCallsClearHaveNoTriangleInReach) {
    Ground g(40, 2.f, 3);
    ASSERT_TRUE(g.grid->usable());
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-42.f, 42.f), height(-1.f, 1.5f), size(0.02f, 3.f);
    int clear = 0, near = 0;
    for (int round = 0; round < 4000; ++round) {
        const btVector3 c(across(rng), height(rng), across(rng));
        const btVector3 half(size(rng) * 0.5f, size(rng) * 0.2f, size(rng) * 0.5f);
        const btVector3 lo = c - half, hi = c + half;
        const bool walkNear = g.WalkNear({lo}, {hi}) != 0;
        const bool gridClear = g.GridClear(lo, hi);
        ASSERT_FALSE(gridClear && walkNear) << "round " << round;
        clear += gridClear;
        near += walkNear;
    }
    // Both answers come up often enough for the check to mean something.
    EXPECT_GT(clear, 400);
    EXPECT_GT(near, 400);
}

// Boxes that reach a triangle's bounds only at their very edge, or only the bounds of a
// triangle without area, count as Bullet's walk counts them.
TEST(MeshBoxQuery, BoxesTouchingOnlyATrianglesBoundsOrADegenerateTriangleCount) {
    Ground g(20, 2.f, 5);
    const btVector3 small(0.1f, 0.1f, 0.1f);
    struct Case {
        const char* what;
        btVector3 lo, hi;
        bool clear;
    };
    const Case cases[] = {
        {"on the spike's top", g.spikeTop, g.spikeTop + small, false},
        {"just above the spike", g.spikeTop + btVector3(0, 0.001f, 0), g.spikeTop + small, true},
        {"touching the spike's side", g.spikeTop + btVector3(-0.1f, -1.f, -0.1f), g.spikeTop + btVector3(0, -0.8f, 0.1f), false},
        {"on the collapsed triangle", g.point - small, g.point, false},
        {"just above the collapsed triangle", g.point + btVector3(0, 0.0001f, 0), g.point + small, true},
        {"high above the ground", btVector3(5, 10, 5), btVector3(6, 11, 6), true},
        {"below the ground", btVector3(5, -5, 5), btVector3(6, -4, 6), true},
        {"on the ground", btVector3(5, -0.5f, 5), btVector3(6, 0.5f, 6), false},
        {"outside the mesh, as high as it", btVector3(100, 0, 100), btVector3(101, 1, 101), false},
        {"wider than the grid can tell", btVector3(-30, 8, -30), btVector3(30, 9, 30), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool walkNear = g.WalkNear({c.lo}, {c.hi}) != 0;
        EXPECT_EQ(g.GridClear(c.lo, c.hi), c.clear);
        if (c.clear) {
            EXPECT_FALSE(walkNear);
        }
    }
    EXPECT_EQ(g.WalkNear({g.spikeTop}, {g.spikeTop + small}), 1u) << "the walk counts a triangle without area";
}

/// Whether the triangle a, b, c has a point in the box lo … hi (separating axes).
bool TriangleMeetsBox(btVector3 a, btVector3 b, btVector3 c, const btVector3& lo, const btVector3& hi) {
    const btVector3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    a -= centre, b -= centre, c -= centre;
    const btVector3 edges[3] = {b - a, c - b, a - c};
    std::vector<btVector3> axes = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1), edges[0].cross(edges[1])};
    for (const btVector3& e : edges)
        for (int k = 0; k < 3; ++k) axes.push_back(btVector3(k == 0, k == 1, k == 2).cross(e));
    for (const btVector3& axis : axes) {
        if (axis.length2() < 1e-12f) continue;
        const float pa = a.dot(axis), pb = b.dot(axis), pc = c.dot(axis);
        const float r = half.x() * std::fabs(axis.x()) + half.y() * std::fabs(axis.y()) + half.z() * std::fabs(axis.z());
        if (std::min({pa, pb, pc}) > r * 1.0001f || std::max({pa, pb, pc}) < -r * 1.0001f) return false;
    }
    return true;
}

// The grid's search hands over every triangle that comes into a box (some more than once,
// some from near by), and says it cannot tell for boxes over many cells or on a mesh with
// triangles it does not list (those without area).
TEST(MeshBoxQuery, TheGridHandsOverEveryTriangleThatComesIntoABox) {
    Ground g(40, 2.f, 7, false);
    ASSERT_TRUE(g.grid->usable());
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> across(-42.f, 42.f), height(-0.8f, 0.8f), size(0.05f, 1.5f);
    int meeting = 0, searched = 0;
    for (int round = 0; round < 3000; ++round) {
        const btVector3 c(across(rng), height(rng), across(rng));
        const btVector3 half(size(rng) * 0.5f, size(rng) * 0.3f, size(rng) * 0.5f);
        const btVector3 lo = c - half, hi = c + half;
        const auto vertex = [&](std::size_t t, int k) {
            const int i = g.indices[t + k];
            return btVector3(g.vertices[3 * i], g.vertices[3 * i + 1], g.vertices[3 * i + 2]);
        };
        std::vector<int> handed;
        const auto search = g.grid->FindTriangleInBox(
            lo, hi, [&](const btVector3& v0, const btVector3& v1, const btVector3& v2, const btVector3&) {
                for (std::size_t t = 0; t < g.indices.size(); t += 3)
                    if (vertex(t, 0) == v0 && vertex(t, 1) == v1 && vertex(t, 2) == v2) handed.push_back(static_cast<int>(t / 3));
                return false;
            });
        if (search == physics::MeshRayGrid::Search::kUnknown) continue;
        ASSERT_EQ(search, physics::MeshRayGrid::Search::kNone);
        ++searched;
        for (std::size_t t = 0; t < g.indices.size(); t += 3) {
            if (!TriangleMeetsBox(vertex(t, 0), vertex(t, 1), vertex(t, 2), lo, hi)) continue;
            ++meeting;
            EXPECT_NE(std::find(handed.begin(), handed.end(), static_cast<int>(t / 3)), handed.end())
                << "round " << round << ", triangle " << t / 3;
        }
    }
    EXPECT_GT(searched, 2500);
    EXPECT_GT(meeting, 1000);

    // A true answer ends the search.
    int calls = 0;
    EXPECT_EQ(g.grid->FindTriangleInBox(btVector3(-1, -1, -1), btVector3(1, 1, 1),
                                        [&](const btVector3&, const btVector3&, const btVector3&, const btVector3&) {
                                            return ++calls == 2;
                                        }),
              physics::MeshRayGrid::Search::kFound);
    EXPECT_EQ(calls, 2);

    const auto never = [](const btVector3&, const btVector3&, const btVector3&, const btVector3&) { return true; };
    EXPECT_EQ(g.grid->FindTriangleInBox(btVector3(-30, -1, -30), btVector3(30, 1, 30), never),
              physics::MeshRayGrid::Search::kUnknown)
        << "a box over many cells";
    Ground flat(20, 2.f, 5);
    EXPECT_EQ(flat.grid->FindTriangleInBox(btVector3(-1, -1, -1), btVector3(1, 1, 1), never),
              physics::MeshRayGrid::Search::kUnknown)
        << "a mesh with triangles without area";
}

} // namespace
} // namespace tv
