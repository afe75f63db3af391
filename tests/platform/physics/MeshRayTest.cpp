// Rays against static triangle meshes walk MeshCollider's own grid instead of Bullet's tree.
// These tests cast the same rays both ways (RayTester against btCollisionWorld::rayTestSingle,
// which always takes Bullet's walk) and want the same answers: the same triangles at the
// same fractions with the same normals, on random rays and on the awkward ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "PhysicsTestScene.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTag.h"
#include "platform/physics/RayTester.h"

namespace tv {
namespace {

using physics::FromBt;
using physics::ToBt;

constexpr float kTolerance = 1e-4f;  // metres, and for unit normals

struct MeshData {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
};

/// Bumpy ground of n × n square cells of `cell` metres centred on the origin, front faces
/// up, like the benchmark's. Every fifth cell is split along its other diagonal; the 4 × 4
/// cells at the low corner are flat at y = 0 (for rays in the plane of a face).
MeshData Terrain(int n, float cell, float bump, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-bump, bump);
    MeshData m;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float px = (x - n / 2) * cell, pz = (z - n / 2) * cell;
            float h = noise(rng) + bump * std::sin(px * 0.3f) * std::cos(pz * 0.2f);
            if (x <= 4 && z <= 4) h = 0.f;
            m.vertices.push_back({px, h, pz});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            if ((x + z) % 5 == 0)
                m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
            else
                m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    return m;
}

/// The corner of cell (x, z) of a Terrain(n, cell, ...), local metres.
Vector3 TerrainVertex(const MeshData& m, int n, int x, int z) {
    return m.vertices[static_cast<std::size_t>((z + n / 2) * (n + 1) + x + n / 2)];
}

/// A closed lumpy ball of radius about `radius`, front faces out.
MeshData Rock(float radius, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-0.15f, 0.15f);
    constexpr int kRings = 10, kSegments = 16;
    MeshData m;
    m.vertices.push_back({0.f, radius, 0.f});
    for (int r = 1; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const float theta = 3.14159265f * r / kRings, phi = 6.2831853f * s / kSegments;
            const float l = radius * (1.f + noise(rng));
            m.vertices.push_back({l * std::sin(theta) * std::cos(phi), l * std::cos(theta), l * std::sin(theta) * std::sin(phi)});
        }
    m.vertices.push_back({0.f, -radius, 0.f});
    const auto ring = [](int r, int s) { return 1 + (r - 1) * kSegments + (s % kSegments); };
    const int bottom = static_cast<int>(m.vertices.size()) - 1;
    for (int s = 0; s < kSegments; ++s) {
        m.indices.insert(m.indices.end(), {0, ring(1, s), ring(1, s + 1)});
        for (int r = 1; r + 1 < kRings; ++r)
            m.indices.insert(m.indices.end(),
                             {ring(r, s), ring(r + 1, s), ring(r + 1, s + 1), ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
        m.indices.insert(m.indices.end(), {ring(kRings - 1, s), bottom, ring(kRings - 1, s + 1)});
    }
    // Turn every triangle to face away from the centre.
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const Vector3 &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
        if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0.f) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
    return m;
}

/// Loose triangles of every size from a centimetre to ten metres, turned every way,
/// slivers among them, crossing and overlapping in a box of `size` metres.
MeshData Soup(int count, float size, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const auto around = [&](float r) { return Vector3(2 * unit(rng) - 1, 2 * unit(rng) - 1, 2 * unit(rng) - 1) * r; };
    MeshData m;
    for (int i = 0; i < count; ++i) {
        const Vector3 centre = around(0.5f * size);
        const float scale = std::pow(10.f, -2.f + 3.f * unit(rng));
        Vector3 b = around(scale), c = around(scale);
        if (i % 7 == 0) c = b * (0.3f + unit(rng)) + around(1e-3f * scale);  // a sliver
        const int first = static_cast<int>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {centre, centre + b, centre + c});
        m.indices.insert(m.indices.end(), {first, first + 1, first + 2});
    }
    return m;
}

/// One object's hits as a ray callback sees them, in the order reported. In nearest mode
/// it answers like Bullet's closest-hit callback (later hits must be nearer); otherwise it
/// keeps every hit and leaves the closest fraction at 1.
struct Recorder : btCollisionWorld::RayResultCallback {
    struct Hit {
        int triangle;
        btScalar fraction;
        btVector3 normal;
    };
    const btCollisionObject* only;
    bool nearest;
    std::vector<Hit> hits;

    Recorder(const btCollisionObject& object, bool nearestOnly) : only(&object), nearest(nearestOnly) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_clientObject == only; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        EXPECT_TRUE(normalInWorld);
        EXPECT_EQ(r.m_collisionObject, only);
        EXPECT_TRUE(r.m_localShapeInfo != nullptr);
        hits.push_back({r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1, r.m_hitFraction,
                        r.m_hitNormalLocal});
        if (!nearest) return m_closestHitFraction;
        EXPECT_LT(r.m_hitFraction, m_closestHitFraction);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

/// Bullet's own walk over the object's tree, whatever our world would do.
void BulletRay(const btCollisionObject& object, const btVector3& from, const btVector3& to, Recorder& recorder) {
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to),
                                    const_cast<btCollisionObject*>(&object), object.getCollisionShape(),
                                    object.getWorldTransform(), recorder);
}

std::string Describe(const btVector3& from, const btVector3& to) {
    return "ray " + physics::Num(FromBt(from)) + " -> " + physics::Num(FromBt(to));
}

/// Casts `from` → `to` both ways at `object`, every hit and nearest hit, and expects the
/// same answers. Returns the largest difference in metres seen (fractions and points).
float ExpectSameAsBullet(btCollisionWorld& world, const btCollisionObject& object, const btVector3& from,
                         const btVector3& to) {
    SCOPED_TRACE(Describe(from, to));
    const btScalar length = (to - from).length();
    float worst = 0.f;
    const auto by = [](const Recorder::Hit& a, const Recorder::Hit& b) { return a.triangle < b.triangle; };

    Recorder oursAll(object, false), bulletAll(object, false);
    physics::RayTester::Run(world, from, to, oursAll);
    BulletRay(object, from, to, bulletAll);
    std::sort(oursAll.hits.begin(), oursAll.hits.end(), by);
    std::sort(bulletAll.hits.begin(), bulletAll.hits.end(), by);
    EXPECT_EQ(oursAll.hits.size(), bulletAll.hits.size()) << "every triangle the ray meets, each once";
    for (std::size_t i = 0; i < std::min(oursAll.hits.size(), bulletAll.hits.size()); ++i) {
        const auto &a = oursAll.hits[i], &b = bulletAll.hits[i];
        EXPECT_EQ(a.triangle, b.triangle);
        worst = std::max(worst, std::abs(a.fraction - b.fraction) * length);
        EXPECT_NEAR(a.fraction * length, b.fraction * length, kTolerance);
        EXPECT_LE((a.normal - b.normal).length(), kTolerance);
    }

    Recorder ours(object, true), bullet(object, true);
    physics::RayTester::Run(world, from, to, ours);
    BulletRay(object, from, to, bullet);
    EXPECT_EQ(ours.hits.empty(), bullet.hits.empty());
    if (ours.hits.empty() || bullet.hits.empty()) return worst;
    const Recorder::Hit &a = ours.hits.back(), &b = bullet.hits.back();
    const btVector3 pointA = from.lerp(to, a.fraction), pointB = from.lerp(to, b.fraction);
    worst = std::max({worst, std::abs(a.fraction - b.fraction) * length, (pointA - pointB).length()});
    EXPECT_NEAR(a.fraction * length, b.fraction * length, kTolerance);
    EXPECT_LE((pointA - pointB).length(), kTolerance);
    EXPECT_LE((a.normal - b.normal).length(), kTolerance);
    // Through a shared edge or vertex several triangles meet the ray at one fraction; the
    // one Bullet's tree visits first is the nearest, both ways.
    EXPECT_EQ(a.triangle, b.triangle);
    return worst;
}

struct MeshScene : testing::PhysicsScene {
    MeshCollider& Add(const std::string& name, const MeshData& m, Vector3 at = Vector3(0.f),
                      Vector3 euler = Vector3(0.f), Vector3 scale = Vector3(1.f)) {
        GameObject& go = engine.CreateGameObject(name);
        go.transform().SetPosition(at);
        go.transform().SetEulerAngles(euler);
        go.transform().SetLocalScale(scale);
        auto& mesh = go.AddComponent<MeshCollider>();
        EXPECT_TRUE(mesh.SetMesh(m.vertices, m.indices));
        return mesh;
    }
    /// The mesh's Bullet object, brought up to date.
    const btCollisionObject& Find(const MeshCollider& mesh) {
        world.SyncTransforms();
        btCollisionWorld& w = world.bulletWorld();
        for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
            const btCollisionObject* o = w.getCollisionObjectArray()[i];
            const PhysicsTag* tag = PhysicsTag::Of(o);
            if (tag && tag->collider == &mesh) return *o;
        }
        ADD_FAILURE() << "no object for the mesh";
        return *w.getCollisionObjectArray()[0];
    }
    /// The same, whose shape must carry the grid (or not).
    const btCollisionObject& ObjectOf(const MeshCollider& mesh, bool withGrid = true) {
        const btCollisionObject& o = Find(mesh);
        EXPECT_EQ(o.getCollisionShape()->getUserPointer() != nullptr, withGrid) << "the grid is in use";
        return o;
    }
};

btVector3 RandomUnit(std::mt19937& rng) {
    std::normal_distribution<float> g;
    for (;;) {
        const btVector3 v(g(rng), g(rng), g(rng));
        if (v.length2() > 1e-4f) return v.normalized();
    }
}

TEST(MeshRays, RandomRaysMatchBulletsWalkOnPlainAndTurnedScaledMeshes) {
    MeshScene s;
    const MeshData terrain = Terrain(40, 1.5f, 0.5f, 7);
    std::vector<const MeshCollider*> meshes = {
        &s.Add("Terrain", terrain),
        &s.Add("Tilted", Terrain(24, 2.f, 0.8f, 11), Vector3(70.f, 3.f, -7.f), Vector3(15.f, 40.f, -8.f),
               Vector3(1.3f, 0.6f, 0.9f)),
        &s.Add("Rock", Rock(3.f, 5), Vector3(25.f, 40.f, 10.f), Vector3(-30.f, 20.f, 65.f), Vector3(1.5f, 0.8f, 2.f)),
        &s.Add("Soup", Soup(600, 20.f, 9), Vector3(-40.f, 30.f, 40.f), Vector3(5.f, 50.f, 0.f)),
    };
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    float worst = 0.f;
    int hits = 0;
    for (const MeshCollider* mesh : meshes) {
        const btCollisionObject& object = s.ObjectOf(*mesh);
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        const btVector3 centre = 0.5f * (lo + hi), half = 0.5f * (hi - lo);
        const btScalar reach = half.length();
        const auto inBox = [&](btScalar grow) {
            return btVector3(centre.x() + (2 * unit(rng) - 1) * (half.x() + grow),
                             centre.y() + (2 * unit(rng) - 1) * (half.y() + grow),
                             centre.z() + (2 * unit(rng) - 1) * (half.z() + grow));
        };
        for (int i = 0; i < 1500; ++i) {
            // A wheel's cast: short and nearly straight down.
            btVector3 from = inBox(0.5f);
            btVector3 to = from + btVector3(0.05f * (2 * unit(rng) - 1), -1.f, 0.05f * (2 * unit(rng) - 1)) *
                                      (0.3f + 2.f * unit(rng));
            ExpectSameAsBullet(s.world.bulletWorld(), object, from, to);
            // Any direction, lengths from a millimetre to fifty metres.
            from = inBox(2.f);
            to = from + RandomUnit(rng) * std::pow(10.f, -3.f + 4.7f * unit(rng));
            worst = std::max(worst, ExpectSameAsBullet(s.world.bulletWorld(), object, from, to));
            // Right across the mesh (some long enough to hand back to Bullet's walk).
            from = centre + RandomUnit(rng) * (1.5f * reach);
            to = centre - RandomUnit(rng) * (1.5f * reach) + (inBox(0.f) - centre) * 0.5f;
            worst = std::max(worst, ExpectSameAsBullet(s.world.bulletWorld(), object, from, to));
            // Micron-long rays near the surface.
            from = inBox(0.f);
            to = from + RandomUnit(rng) * 1e-6f;
            ExpectSameAsBullet(s.world.bulletWorld(), object, from, to);
            Recorder count(object, true);
            physics::RayTester::Run(s.world.bulletWorld(), from, from + btVector3(0, -2.f * half.y() - 1.f, 0), count);
            hits += count.hits.empty() ? 0 : 1;
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_GT(hits, 1000) << "the rays do reach the meshes";
    EXPECT_LE(worst, kTolerance);
}

TEST(MeshRays, RaysOnVerticesEdgesAndFacesMatchBulletsWalk) {
    MeshScene s;
    constexpr int n = 40;
    const MeshData terrain = Terrain(n, 1.5f, 0.5f, 7);
    const MeshCollider& plain = s.Add("Terrain", terrain);
    const MeshCollider& turned =
        s.Add("Turned", terrain, Vector3(100.f, 2.f, 0.f), Vector3(0.f, 30.f, 10.f), Vector3(1.f, 2.f, 1.f));
    const Vector3 vertex = TerrainVertex(terrain, n, 3, -2), next = TerrainVertex(terrain, n, 4, -2);
    const Vector3 across = TerrainVertex(terrain, n, 4, -1);  // a diagonal away from `vertex`
    const Vector3 edge = 0.5f * (vertex + next), diagonal = 0.5f * (vertex + across);
    const Vector3 flat = TerrainVertex(terrain, n, -19, -19) + Vector3(0.4f, 0.f, 0.7f);  // on the flat patch
    const Vector3 down(0.f, -1.f, 0.f), up(0.f, 1.f, 0.f);
    struct Case {
        const char* what;
        Vector3 from, to;
        int plainHits;  // on the untransformed mesh: 1 a hit, 0 none, -1 either
    };
    const Case cases[] = {
        {"from a vertex, down", vertex, vertex + down, -1},
        {"from a vertex, up", vertex, vertex + up, -1},
        {"from a vertex, slanting down", vertex, vertex + Vector3(0.3f, -1.f, 0.2f), -1},
        {"straight through a vertex", vertex + up, vertex + down, 1},
        {"slanting through a vertex", vertex + Vector3(-0.5f, 1.f, 0.3f), vertex - Vector3(-0.5f, 1.f, 0.3f), 1},
        {"straight through an edge", edge + up, edge + down, 1},
        {"straight through a diagonal", diagonal + up, diagonal + down, 1},
        {"from an edge, down", edge, edge + down, -1},
        {"in the plane of a face", flat, flat + Vector3(3.f, 0.f, 1.f), 0},
        {"just above a face, parallel", flat + Vector3(0.f, 1e-4f, 0.f), flat + Vector3(3.f, 1e-4f, 1.f), 0},
        {"grazing a face", flat + Vector3(0.f, 1e-3f, 0.f), flat + Vector3(3.f, -1e-3f, 1.f), 1},
        {"onto the back of a face", flat + down, flat + up, 0},
        {"ending on a face", flat + up, flat, 0},
        {"starting on a face", flat, flat + down, 0},
        {"a micron through a face", flat + Vector3(0.f, 5e-7f, 0.f), flat - Vector3(0.f, 5e-7f, 0.f), 1},
        {"a nanometre above a face", flat + Vector3(0.f, 2e-9f, 0.f), flat + Vector3(0.f, 1e-9f, 0.f), 0},
    };
    const btCollisionObject& plainObject = s.ObjectOf(plain);
    const btCollisionObject& turnedObject = s.ObjectOf(turned);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameAsBullet(s.world.bulletWorld(), plainObject, ToBt(c.from), ToBt(c.to));
        if (c.plainHits >= 0) {
            Recorder r(plainObject, true);
            physics::RayTester::Run(s.world.bulletWorld(), ToBt(c.from), ToBt(c.to), r);
            EXPECT_EQ(r.hits.empty() ? 0 : 1, c.plainHits);
        }
        const btTransform& pose = turnedObject.getWorldTransform();
        const Vector3 scale(1.f, 2.f, 1.f);
        ExpectSameAsBullet(s.world.bulletWorld(), turnedObject, pose * ToBt(c.from * scale), pose * ToBt(c.to * scale));
    }
    // Vertical rays down through every vertex, edge middle and cell middle of a block.
    for (int z = -6; z < 6; ++z)
        for (int x = -6; x < 6; ++x) {
            const Vector3 a = TerrainVertex(terrain, n, x, z), b = TerrainVertex(terrain, n, x + 1, z),
                          c = TerrainVertex(terrain, n, x, z + 1), d = TerrainVertex(terrain, n, x + 1, z + 1);
            for (const Vector3& p : {a, 0.5f * (a + b), 0.5f * (a + c), 0.5f * (a + d), 0.5f * (b + c)}) {
                ExpectSameAsBullet(s.world.bulletWorld(), plainObject, ToBt(p + up), ToBt(p + down));
                Recorder r(plainObject, true);
                physics::RayTester::Run(s.world.bulletWorld(), ToBt(p + up), ToBt(p + down), r);
                EXPECT_FALSE(r.hits.empty()) << "no gap at a shared edge or vertex";
            }
            if (::testing::Test::HasFailure()) return;
        }
}

/// Bullet's nearest hit on each mesh, nearest first, as RaycastAll should list them.
struct Expected {
    const MeshCollider* mesh;
    const btCollisionObject* object;
    float distance;
    Vector3 normal;
    int triangle;
};

void ExpectRaycastAllAsBullet(MeshScene& s, const std::vector<const MeshCollider*>& meshes, const Vector3& origin,
                              const Vector3& direction, float length) {
    SCOPED_TRACE("from " + physics::Num(origin) + " along " + physics::Num(direction));
    const Vector3 unit = direction / glm::length(direction);  // as Physics does
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
    std::vector<Expected> expected;
    for (const MeshCollider* mesh : meshes) {
        const btCollisionObject& object = s.Find(*mesh);
        Recorder r(object, true);
        BulletRay(object, from, to, r);
        if (!r.hits.empty())
            expected.push_back({mesh, &object, r.hits.back().fraction * length, FromBt(r.hits.back().normal),
                                r.hits.back().triangle});
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Expected& a, const Expected& b) { return a.distance < b.distance; });
    const std::vector<RaycastHit> hits = Physics::RaycastAll(s.engine, origin, direction, length);
    ASSERT_EQ(hits.size(), expected.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const RaycastHit& h = hits[i];
        const Expected& e = expected[i];
        EXPECT_EQ(h.collider.get(), e.mesh) << "hit " << i;
        EXPECT_NEAR(h.distance, e.distance, kTolerance);
        EXPECT_LE(glm::length(h.point - (origin + unit * e.distance)), kTolerance);
        EXPECT_LT(glm::dot(h.normal, unit), 0.f) << "the normal faces the ray";
        if (h.triangleIndex == e.triangle) {
            EXPECT_LE(glm::length(h.normal - e.normal), kTolerance);
            continue;
        }
        // Two fractions a ulp apart can make one distance, and RaycastAll keeps the first
        // triangle found at a distance: on a long ray the neighbour may win.
        Recorder all(*e.object, false);
        BulletRay(*e.object, from, to, all);
        const auto tie = std::find_if(all.hits.begin(), all.hits.end(), [&](const Recorder::Hit& a) {
            return a.triangle == h.triangleIndex && std::abs(a.fraction * length - e.distance) <= kTolerance;
        });
        if (tie == all.hits.end()) {
            ADD_FAILURE() << "triangle " << h.triangleIndex << ", Bullet's " << e.triangle;
            continue;
        }
        EXPECT_LE(glm::length(h.normal - glm::normalize(FromBt(tie->normal))), kTolerance);
    }
    RaycastHit nearest;
    EXPECT_EQ(Physics::Raycast(s.engine, origin, direction, nearest, length), !hits.empty());
    if (!hits.empty()) {
        EXPECT_EQ(nearest.collider.get(), hits[0].collider.get());
        EXPECT_NEAR(nearest.distance, hits[0].distance, kTolerance);
    }
}

TEST(MeshRays, RaycastAllListsEveryMeshAlongTheRayNearestFirst) {
    MeshScene s;
    std::vector<const MeshCollider*> meshes = {
        &s.Add("Ground", Terrain(40, 1.5f, 0.5f, 1)),
        &s.Add("Deck", Terrain(20, 2.f, 0.3f, 2), Vector3(3.f, 2.f, 1.f), Vector3(0.f, 17.f, 0.f)),
        &s.Add("Roof", Terrain(30, 1.f, 0.2f, 3), Vector3(-2.f, 4.f, 0.f), Vector3(5.f, -40.f, 0.f),
               Vector3(1.2f, 1.f, 0.8f)),
        &s.Add("Rock", Rock(2.f, 4), Vector3(1.f, 7.f, -2.f), Vector3(10.f, 0.f, 0.f)),
    };
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> across(-12.f, 12.f), tilt(-0.3f, 0.3f);
    int layered = 0;
    for (int i = 0; i < 400; ++i) {
        const Vector3 origin(across(rng), 12.f, across(rng));
        ExpectRaycastAllAsBullet(s, meshes, origin, Vector3(tilt(rng), -1.f, tilt(rng)), 20.f);
        layered += Physics::RaycastAll(s.engine, origin, Vector3(0.f, -1.f, 0.f), 20.f).size() >= 3 ? 1 : 0;
        // Upwards only the rock's underside faces the ray.
        ExpectRaycastAllAsBullet(s, meshes, origin - Vector3(0.f, 14.f, 0.f), Vector3(tilt(rng), 1.f, tilt(rng)), 20.f);
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(layered, 200) << "most rays cross three meshes or more";
}

TEST(MeshRays, WheelCastsOnABenchLikeGroundMatchBulletsWalk) {
    MeshScene s;
    // 100 × 100 cells of 2 m, ±0.3 m: the benchmark's ground.
    MeshData ground;
    for (int z = 0; z <= 100; ++z)
        for (int x = 0; x <= 100; ++x) {
            const float px = -100.f + 2.f * x, pz = -100.f + 2.f * z;
            ground.vertices.push_back({px, 0.3f * std::sin(px * 0.25f) * std::cos(pz * 0.2f), pz});
        }
    for (int z = 0; z < 100; ++z)
        for (int x = 0; x < 100; ++x) {
            const int a = z * 101 + x, b = a + 1, c = a + 101, d = c + 1;
            ground.indices.insert(ground.indices.end(), {a, c, d, a, d, b});
        }
    const MeshCollider& mesh = s.Add("Ground", ground);
    const btCollisionObject& object = s.ObjectOf(mesh);
    std::mt19937 rng(5);
    // Not right on the mesh's outer edge: the broadphase, the same for both walks, drops a
    // ray along the side of an object's bounds.
    std::uniform_real_distribution<float> across(-98.5f, 98.5f), above(0.f, 1.f), tilt(-0.05f, 0.05f);
    for (int i = 0; i < 3000; ++i) {
        // Anywhere, and exactly over the lattice's vertices and edges.
        Vector3 origin(across(rng), 0.f, across(rng));
        if (i % 3 == 1) origin.x = 2.f * std::round(origin.x * 0.5f);
        if (i % 3 == 2) origin.z = 2.f * std::round(origin.z * 0.5f), origin.x = std::round(origin.x);
        origin.y = 0.3f * std::sin(origin.x * 0.25f) * std::cos(origin.z * 0.2f) + 0.2f + above(rng);
        const Vector3 direction = i % 2 == 0 ? Vector3(0.f, -1.f, 0.f) : Vector3(tilt(rng), -1.f, tilt(rng));
        const Vector3 unit = direction / glm::length(direction);  // as Physics does
        ExpectSameAsBullet(s.world.bulletWorld(), object, ToBt(origin), ToBt(origin + unit * 1.2f));
        ExpectRaycastAllAsBullet(s, {&mesh}, origin, direction, 1.2f);
        if (i % 50 == 0) {
            // Right across, long stretches of them inside the grid's one layer of cells (too
            // many cells for its walk: Bullet's walk takes those), and from a kilometre away
            // (beyond the grid's rounding margins: Bullet's walk again).
            const Vector3 far(across(rng), 3.f, across(rng));
            ExpectSameAsBullet(s.world.bulletWorld(), object, ToBt(origin + Vector3(0.f, 1.f, 0.f)), ToBt(-far));
            ExpectRaycastAllAsBullet(s, {&mesh}, far, -far - far, 400.f);
            const Vector3 level(far.x, 0.05f, far.z);
            ExpectSameAsBullet(s.world.bulletWorld(), object, ToBt(level), ToBt(Vector3(-level.x, 0.f, -level.z)));
            ExpectRaycastAllAsBullet(s, {&mesh}, Vector3(1000.f, 40.f, far.z), origin - Vector3(1000.f, 40.f, far.z), 1100.f);
        }
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(MeshRays, MovedOrReshapedMeshIsSeenByTheNextRay) {
    MeshScene s;
    MeshCollider& mesh = s.Add("Terrain", Terrain(30, 1.f, 0.4f, 21));
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> across(-14.f, 14.f), tilt(-0.2f, 0.2f);
    std::vector<Vector3> origins;
    for (int i = 0; i < 200; ++i) origins.emplace_back(across(rng), 3.f, across(rng));
    const auto distances = [&] {
        std::vector<float> d;
        for (const Vector3& o : origins) {
            RaycastHit hit;
            d.push_back(Physics::Raycast(s.engine, o, Vector3(0.f, -1.f, 0.f), hit, 10.f) ? hit.distance : -1.f);
        }
        return d;
    };
    const auto expectAsBullet = [&] {
        for (const Vector3& o : origins) {
            ExpectSameAsBullet(s.world.bulletWorld(), s.ObjectOf(mesh), ToBt(o), ToBt(o + Vector3(tilt(rng), -6.f, tilt(rng))));
            ExpectRaycastAllAsBullet(s, {&mesh}, o, Vector3(tilt(rng), -1.f, tilt(rng)), 6.f);
        }
    };
    const std::vector<float> before = distances();
    expectAsBullet();

    mesh.gameObject().transform().SetPosition(Vector3(0.5f, 1.f, -0.25f));
    mesh.gameObject().transform().SetEulerAngles(Vector3(4.f, 25.f, 0.f));
    const std::vector<float> moved = distances();
    expectAsBullet();
    int changed = 0;
    for (std::size_t i = 0; i < origins.size(); ++i) changed += std::abs(moved[i] - before[i]) > 0.1f ? 1 : 0;
    EXPECT_GT(changed, 150) << "the rays see the mesh where it went";

    MeshData other = Terrain(30, 1.f, 0.4f, 22);
    for (Vector3& v : other.vertices) v *= Vector3(1.1f, 2.f, 1.1f);
    ASSERT_TRUE(mesh.SetMesh(other.vertices, other.indices));
    const std::vector<float> reshaped = distances();
    expectAsBullet();
    changed = 0;
    for (std::size_t i = 0; i < origins.size(); ++i) changed += std::abs(reshaped[i] - moved[i]) > 0.01f ? 1 : 0;
    EXPECT_GT(changed, 150) << "the rays see the new triangles";

    mesh.gameObject().transform().SetLocalScale(Vector3(0.5f, 1.f, 2.f));
    distances();
    expectAsBullet();
}

TEST(MeshRays, MeshTooUnevenForTheGridKeepsBulletsWalk) {
    MeshScene s;
    // A fan of 300 thin triangles around one vertex: the cell at its hub would list them all.
    MeshData fan;
    fan.vertices.push_back({0.f, 0.f, 0.f});
    for (int i = 0; i <= 300; ++i) {
        const float a = 6.2831853f * i / 300;
        fan.vertices.push_back({8.f * std::cos(a), 0.3f * std::sin(5.f * a), 8.f * std::sin(a)});
    }
    for (int i = 1; i <= 300; ++i) fan.indices.insert(fan.indices.end(), {0, i + 1, i});
    const MeshCollider& mesh = s.Add("Fan", fan);
    const btCollisionObject& object = s.ObjectOf(mesh, false);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> across(-7.f, 7.f);
    int hits = 0;
    for (int i = 0; i < 200; ++i) {
        const Vector3 origin(across(rng), 1.f, across(rng));
        ExpectSameAsBullet(s.world.bulletWorld(), object, ToBt(origin), ToBt(origin - Vector3(0.f, 2.f, 0.f)));
        ExpectRaycastAllAsBullet(s, {&mesh}, origin, Vector3(0.f, -1.f, 0.f), 2.f);
        hits += Physics::Raycast(s.engine, origin, Vector3(0.f, -1.f, 0.f), 2.f) ? 1 : 0;
    }
    EXPECT_GT(hits, 100);
}

} // namespace
} // namespace tv
