#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "platform/core/Rotation.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CompoundConcaveAlgorithm.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTag.h"
#include "platform/physics/SphereCollider.h"

namespace tv {
namespace {

using testing::PhysicsScene;

enum class Ground { Mesh, Heightfield };
enum class Shape { Car, Leg };

// Bumps of ±0.3 m over a 40 m × 40 m square centred on the origin, one-metre cells: many
// triangles under a car, few under each of its children.
constexpr int kCells = 40;
float Height(float x, float z) { return 0.3f * std::sin(0.5f * x) * std::cos(0.4f * z); }

std::vector<Vector3> MeshVertices(float raise) {
    const float half = 0.5f * static_cast<float>(kCells);
    std::vector<Vector3> vertices;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
            const float px = static_cast<float>(x) - half, pz = static_cast<float>(z) - half;
            vertices.push_back({px, Height(px, pz) + raise, pz});
        }
    return vertices;
}

GameObject& AddGround(PhysicsScene& s, Ground kind) {
    GameObject& go = s.engine.CreateGameObject("Ground");
    const float half = 0.5f * static_cast<float>(kCells);
    if (kind == Ground::Heightfield) {
        std::vector<float> heights;
        for (int z = 0; z <= kCells; ++z)
            for (int x = 0; x <= kCells; ++x) heights.push_back(Height(static_cast<float>(x) - half, static_cast<float>(z) - half));
        go.transform().SetPosition(Vector3(-half, 0.f, -half));
        go.AddComponent<HeightfieldCollider>().SetHeights(kCells + 1, kCells + 1, std::move(heights),
                                                          Vector2(static_cast<float>(kCells)));
        return go;
    }
    std::vector<int> indices;
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            const int a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
            indices.insert(indices.end(), {a, c, d, a, d, b});
        }
    go.AddComponent<MeshCollider>().SetMesh(MeshVertices(0.f), std::move(indices));
    return go;
}

// A car's collider layout: a hull box, four rim spheres at the wheels and four capsules at
// the suspension tops, the rims on child objects that can be moved as wheels move.
Rigidbody& AddCar(PhysicsScene& s, Vector3 at, Quaternion rotation) {
    GameObject& car = s.engine.CreateGameObject("Car");
    car.transform().SetPositionAndRotation(at, rotation);
    auto& hull = car.AddComponent<BoxCollider>();
    hull.SetSize(Vector3(2.f, 0.9f, 4.2f));
    hull.SetCenter(Vector3(0.f, 0.6f, 0.f));
    for (int w = 0; w < 4; ++w) {
        const Vector3 mount(w % 2 == 0 ? -0.95f : 0.95f, 0.f, w < 2 ? 1.5f : -1.5f);
        GameObject& rim = s.engine.CreateGameObject("Rim " + std::to_string(w), &car.transform());
        rim.transform().SetLocalPosition(mount);
        rim.AddComponent<SphereCollider>().SetRadius(0.3f);
        GameObject& top = s.engine.CreateGameObject("Compress " + std::to_string(w), &car.transform());
        top.transform().SetLocalPosition(mount + Vector3(0.f, 0.45f, 0.f));
        auto& capsule = top.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.2f);
        capsule.SetHeight(0.6f);
    }
    Rigidbody& rb = car.AddComponent<Rigidbody>();
    rb.SetMass(1500.f);
    return rb;
}

// A body held 3 m up on one sphere at the end of a leg, its other children far above the
// ground; it cannot tip over.
Rigidbody& AddLeg(PhysicsScene& s, Vector3 at) {
    GameObject& go = s.engine.CreateGameObject("Stilt");
    go.transform().SetPosition(at);
    go.AddComponent<BoxCollider>().SetSize(Vector3(2.f, 0.5f, 2.f));
    for (int i = 0; i < 4; ++i) {
        GameObject& ball = s.engine.CreateGameObject("Ball " + std::to_string(i), &go.transform());
        ball.transform().SetLocalPosition(Vector3(i % 2 == 0 ? -1.f : 1.f, 0.f, i < 2 ? 1.f : -1.f));
        ball.AddComponent<SphereCollider>().SetRadius(0.25f);
    }
    GameObject& foot = s.engine.CreateGameObject("Foot", &go.transform());
    foot.transform().SetLocalPosition(Vector3(0.f, -3.f, 0.f));
    foot.AddComponent<SphereCollider>().SetRadius(0.3f);
    Rigidbody& rb = go.AddComponent<Rigidbody>();
    rb.SetMass(200.f);
    rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
    return rb;
}

// Bullet's own compound algorithm for the same pairs, for the run to compare with.
void UseBulletsCompoundAlgorithm(PhysicsWorld& world) {
    auto& dispatcher = static_cast<btCollisionDispatcher&>(*world.bulletWorld().getDispatcher());
    btCollisionConfiguration& config = *dispatcher.getCollisionConfiguration();
    for (int type : {TRIANGLE_MESH_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, type,
                                               config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, type));
        dispatcher.registerCollisionCreateFunc(type, COMPOUND_SHAPE_PROXYTYPE,
                                               config.getCollisionAlgorithmCreateFunc(type, COMPOUND_SHAPE_PROXYTYPE));
    }
}

struct Case {
    const char* name;
    Ground ground;
    bool groundFirst;  // decides which object is first in Bullet's pair
    Shape shape;
    Vector3 tilt;          // degrees
    Vector3 velocity;      // at the start
    bool pumpRims;         // move the rims up and down as wheels would
    int liftAt;            // step at which the body is sent upwards, or -1
    float liftSpeed;       // m/s
};

struct Outcome {
    std::vector<float> trace;  // pose and contact points of every step
    int points = 0;            // contact points of the body after the last step
    int pointsOnOthers = 0;    // ... of them on other children than the foot (a Leg)
    int airbornePairedSteps = 0;  // steps clear of the ground with the pair still there
    int airbornePoints = 0;       // contact points in those steps
    bool usedOurs = false;       // some step ran the pair with our algorithm
    bool compoundFirst = false;  // the body was the pair's first object
    float height = 0.f;
};

constexpr int kSteps = 150;

// `beforeStep` may change the ground between steps.
Outcome Simulate(const Case& c, bool ours, const std::function<void(GameObject& ground, int step)>& beforeStep = {}) {
    PhysicsScene s;
    if (!ours) UseBulletsCompoundAlgorithm(s.world);
    GameObject* ground = nullptr;
    if (c.groundFirst) {
        ground = &AddGround(s, c.ground);
        s.world.SyncTransforms();
    }
    const Quaternion rotation = math::Euler(c.tilt);
    Rigidbody& body = c.shape == Shape::Car ? AddCar(s, Vector3(0.3f, 1.2f, -0.7f), rotation)
                                            : AddLeg(s, Vector3(0.3f, 3.6f, -0.7f));
    body.SetVelocity(c.velocity);
    if (!c.groundFirst) {
        s.world.SyncTransforms();
        ground = &AddGround(s, c.ground);
    }
    Outcome run;
    btDispatcher& dispatcher = *s.world.bulletWorld().getDispatcher();
    for (int step = 0; step < kSteps; ++step) {
        if (beforeStep) beforeStep(*ground, step);
        if (step == c.liftAt) body.SetVelocity(Vector3(0.f, c.liftSpeed, 0.f));
        if (c.pumpRims)
            for (int w = 0; w < 4; ++w)
                body.gameObject().transform().GetChild(2 * w)->SetLocalPosition(
                    Vector3(w % 2 == 0 ? -0.95f : 0.95f, 0.15f * std::sin(0.3f * step + w), w < 2 ? 1.5f : -1.5f));
        s.Steps(1);
        const Vector3 p = body.position();
        const Quaternion q = body.rotation();
        run.trace.insert(run.trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        run.points = run.pointsOnOthers = 0;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
            const bool bodyFirst = PhysicsTag::Of(manifold.getBody0())->body == &body;
            for (int i = 0; i < manifold.getNumContacts(); ++i) {
                const btManifoldPoint& pt = manifold.getContactPoint(i);
                const int child = bodyFirst ? pt.m_index0 : pt.m_index1;
                const Collider* collider = PhysicsTag::ColliderOf(bodyFirst ? manifold.getBody0() : manifold.getBody1(), child);
                const btVector3& at = pt.getPositionWorldOnB();
                run.trace.insert(run.trace.end(), {static_cast<float>(m), static_cast<float>(child), pt.getDistance(),
                                                   at.x(), at.y(), at.z(), pt.getAppliedImpulse(),
                                                   static_cast<float>(pt.getLifeTime())});
                ++run.points;
                if (!collider || collider->gameObject().name != "Foot") ++run.pointsOnOthers;
            }
        }
        btOverlappingPairCache& pairs = *s.world.bulletWorld().getPairCache();
        // The rims' bottoms 6 cm over the highest bump: beyond Bullet's contact distance.
        if (c.shape == Shape::Car && p.y - 0.3f > 0.36f && pairs.getNumOverlappingPairs() > 0) {
            ++run.airbornePairedSteps;
            run.airbornePoints += run.points;
        }
        for (int i = 0; i < pairs.getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& pair = pairs.getOverlappingPairArray()[i];
            if (!pair.m_algorithm) continue;
            run.usedOurs = run.usedOurs || dynamic_cast<CompoundConcaveAlgorithm*>(pair.m_algorithm) != nullptr;
            run.compoundFirst = PhysicsTag::Of(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject))->body != nullptr;
        }
    }
    run.height = body.position().y;
    return run;
}

const Case kCases[] = {
    {"car level on a mesh", Ground::Mesh, true, Shape::Car, Vector3(0.f), Vector3(0.f), false, -1, 0.f},
    {"car level on a mesh, body first", Ground::Mesh, false, Shape::Car, Vector3(0.f), Vector3(0.f), false, -1, 0.f},
    {"car tilted on a mesh, one corner first", Ground::Mesh, true, Shape::Car, Vector3(12.f, 30.f, 20.f), Vector3(0.f), false, -1, 0.f},
    {"car sliding over a mesh, rims moving", Ground::Mesh, true, Shape::Car, Vector3(0.f), Vector3(6.f, 0.f, 3.f), true, -1, 0.f},
    {"car thrown off a mesh", Ground::Mesh, true, Shape::Car, Vector3(0.f), Vector3(0.f), false, 90, 8.f},
    // Up by a few centimetres and down again: the points kept near the ground go and come back.
    {"car hopping on a mesh", Ground::Mesh, true, Shape::Car, Vector3(0.f), Vector3(0.f), false, 90, 0.8f},
    {"car tilted on a heightfield", Ground::Heightfield, true, Shape::Car, Vector3(12.f, 30.f, 20.f), Vector3(0.f), false, -1, 0.f},
    {"car sliding over a heightfield, body first", Ground::Heightfield, false, Shape::Car, Vector3(0.f), Vector3(6.f, 0.f, 3.f), true, -1, 0.f},
    {"car thrown off a heightfield", Ground::Heightfield, true, Shape::Car, Vector3(0.f), Vector3(0.f), false, 90, 8.f},
    {"one child down on a mesh", Ground::Mesh, true, Shape::Leg, Vector3(0.f), Vector3(0.f), false, -1, 0.f},
    {"one child down on a heightfield, body first", Ground::Heightfield, false, Shape::Leg, Vector3(0.f), Vector3(0.f), false, -1, 0.f},
};

// Every step gives the same pose and the same contact points, in the same manifolds, as
// Bullet's compound algorithm.
TEST(CompoundConcaveAlgorithm, SameContactsAndPosesAsBulletsAlgorithm) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Outcome plain = Simulate(c, false);
        const Outcome ours = Simulate(c, true);
        EXPECT_FALSE(plain.usedOurs);
        EXPECT_TRUE(ours.usedOurs);
        EXPECT_EQ(ours.compoundFirst, !c.groundFirst);
        std::size_t same = 0;
        while (same < ours.trace.size() && same < plain.trace.size() && ours.trace[same] == plain.trace[same]) ++same;
        EXPECT_EQ(same, plain.trace.size()) << "the runs part at value " << same;
        EXPECT_EQ(ours.trace.size(), plain.trace.size());
    }
}

// The triangles kept around the body stand for the mesh only while it is the same mesh in the
// same place: a ground raised under a resting car, by moving it or by giving it a new mesh,
// reaches the children that had nothing in reach, exactly when it does with Bullet's algorithm.
TEST(CompoundConcaveAlgorithm, GroundMovedOrReplacedGivesBulletsContacts) {
    const Case resting{"car level on a mesh", Ground::Mesh, true, Shape::Car, Vector3(0.f), Vector3(0.f), false, -1, 0.f};
    struct Change {
        const char* name;
        std::function<void(GameObject& ground, int step)> apply;
    };
    const std::vector<Change> changes = {
        {"ground moved up", [](GameObject& g, int step) {
             if (step == 60) g.transform().SetPosition(Vector3(0.f, 0.6f, 0.f));
         }},
        {"ground given a higher mesh", [](GameObject& g, int step) {
             if (step != 60) return;
             std::vector<int> indices;
             for (int z = 0; z < kCells; ++z)
                 for (int x = 0; x < kCells; ++x) {
                     const int a = z * (kCells + 1) + x, b = a + 1, cc = a + kCells + 1, d = cc + 1;
                     indices.insert(indices.end(), {a, cc, d, a, d, b});
                 }
             g.GetComponent<MeshCollider>()->SetMesh(MeshVertices(0.6f), std::move(indices));
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const Outcome plain = Simulate(resting, false, change.apply);
        const Outcome ours = Simulate(resting, true, change.apply);
        EXPECT_TRUE(ours.usedOurs);
        EXPECT_GT(ours.points, 0);
        std::size_t same = 0;
        while (same < ours.trace.size() && same < plain.trace.size() && ours.trace[same] == plain.trace[same]) ++same;
        EXPECT_EQ(same, plain.trace.size()) << "the runs part at value " << same;
        EXPECT_EQ(ours.trace.size(), plain.trace.size());
    }
}

// The body comes to rest on its contacts, and has none once thrown up, also while its bounds
// still overlap the ground's; a body on one low child rests on that child alone, its other
// children far from the ground.
TEST(CompoundConcaveAlgorithm, RestsOnTheChildrenThatReachTheGroundAndLetsGoInTheAir) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Simulate(c, true);
        const float ground = Height(0.3f, -0.7f);
        if (c.liftSpeed > 2.f) {
            EXPECT_GT(run.airbornePairedSteps, 0);
            EXPECT_EQ(run.airbornePoints, 0);
            EXPECT_EQ(run.points, 0);
            EXPECT_GT(run.height, ground + 2.f);
        } else if (c.shape == Shape::Leg) {
            EXPECT_GT(run.points, 0);
            EXPECT_EQ(run.pointsOnOthers, 0);
            EXPECT_NEAR(run.height, ground + 3.3f, 0.05f);
        } else {
            EXPECT_GT(run.points, 0);
        }
    }
}

// A bare Bullet world with a compound body over a scaled, turned and moved triangle mesh: a
// shape our colliders do not make, with Bullet's algorithm or ours.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> mesh;
    std::unique_ptr<btScaledBvhTriangleMeshShape> scaled;
    btCollisionObject ground;
    btBoxShape hull{btVector3(1.f, 0.3f, 2.f)};
    btSphereShape rim{0.3f};
    btCompoundShape compound{false};
    std::unique_ptr<btRigidBody> body;
    CompoundConcaveAlgorithm::CreateFunc forward{false}, swapped{true};

    explicit BareWorld(bool ours) {
        if (ours) CompoundConcaveAlgorithm::Register(dispatcher, forward, swapped);
        world.setGravity(btVector3(0.f, -9.81f, 0.f));
        const float half = 0.5f * static_cast<float>(kCells);
        for (int z = 0; z <= kCells; ++z)
            for (int x = 0; x <= kCells; ++x) {
                const float px = static_cast<float>(x) - half, pz = static_cast<float>(z) - half;
                vertices.insert(vertices.end(), {px, Height(px, pz), pz});
            }
        for (int z = 0; z < kCells; ++z)
            for (int x = 0; x < kCells; ++x) {
                const int a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, d, a, d, b});
            }
        arrays = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(indices.size() / 3), indices.data(),
                                                              3 * static_cast<int>(sizeof(int)),
                                                              static_cast<int>(vertices.size() / 3), vertices.data(),
                                                              3 * static_cast<int>(sizeof(btScalar)));
        mesh = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true);
        scaled = std::make_unique<btScaledBvhTriangleMeshShape>(mesh.get(), btVector3(1.5f, 2.f, 1.5f));
        ground.setCollisionShape(scaled.get());
        ground.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.35f), btVector3(2.f, -0.5f, 1.f)));
        world.addCollisionObject(&ground);
        compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.f, 0.5f, 0.f)), &hull);
        for (int w = 0; w < 4; ++w)
            compound.addChildShape(
                btTransform(btQuaternion::getIdentity(), btVector3(w % 2 ? 0.9f : -0.9f, 0.f, w < 2 ? 1.4f : -1.4f)), &rim);
        btVector3 inertia;
        compound.calculateLocalInertia(100.f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(100.f, nullptr, &compound, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion(0.3f, 0.2f, 0.1f), btVector3(0.5f, 1.5f, -1.f));
        body = std::make_unique<btRigidBody>(info);
        world.addRigidBody(body.get());
    }
    // Gives the ground object, in place, a copy of its mesh `raise` metres higher: the pair
    // and its algorithm stay.
    void RaiseGroundInPlace(float raise) {
        raisedVertices = vertices;
        for (std::size_t i = 1; i < raisedVertices.size(); i += 3) raisedVertices[i] += raise;
        raisedArrays = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(raisedVertices.size() / 3), raisedVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
        raisedMesh = std::make_unique<btBvhTriangleMeshShape>(raisedArrays.get(), true);
        raisedScaled = std::make_unique<btScaledBvhTriangleMeshShape>(raisedMesh.get(), scaled->getLocalScaling());
        ground.setCollisionShape(raisedScaled.get());
    }
    std::vector<btScalar> raisedVertices;
    std::unique_ptr<btTriangleIndexVertexArray> raisedArrays;
    std::unique_ptr<btBvhTriangleMeshShape> raisedMesh;
    std::unique_ptr<btScaledBvhTriangleMeshShape> raisedScaled;

    ~BareWorld() {
        world.removeRigidBody(body.get());
        world.removeCollisionObject(&ground);
    }
};

// With `raiseAt` >= 0 the ground gets a higher mesh at that step, the kind of change the
// triangles kept around the body must not outlive.
void ExpectBulletsResultsOnScaledMesh(int raiseAt) {
    BareWorld plain(false), ours(true);
    int touching = 0;
    for (int step = 0; step < kSteps; ++step) {
        if (step == raiseAt) {
            plain.RaiseGroundInPlace(0.4f);
            ours.RaiseGroundInPlace(0.4f);
        }
        plain.world.stepSimulation(0.02f, 0, 0.02f);
        ours.world.stepSimulation(0.02f, 0, 0.02f);
        const btTransform& a = plain.body->getWorldTransform();
        const btTransform& b = ours.body->getWorldTransform();
        ASSERT_TRUE(a == b) << "step " << step;
        ASSERT_EQ(plain.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds());
        int points = 0;
        for (int m = 0; m < ours.dispatcher.getNumManifolds(); ++m) {
            const int n = ours.dispatcher.getManifoldByIndexInternal(m)->getNumContacts();
            ASSERT_EQ(n, plain.dispatcher.getManifoldByIndexInternal(m)->getNumContacts()) << "step " << step;
            points += n;
        }
        if (points > 0) ++touching;
    }
    EXPECT_GT(touching, kSteps / 2);
    btBroadphasePairArray& pairs = ours.world.getPairCache()->getOverlappingPairArray();
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_NE(dynamic_cast<CompoundConcaveAlgorithm*>(pairs[0].m_algorithm), nullptr);
}

TEST(CompoundConcaveAlgorithm, ScaledMeshGivesBulletsResults) { ExpectBulletsResultsOnScaledMesh(-1); }

TEST(CompoundConcaveAlgorithm, MeshReplacedUnderTheBodyGivesBulletsResults) { ExpectBulletsResultsOnScaledMesh(100); }

} // namespace
} // namespace tv
