// Physics layer against raw Bullet, same scene, same run: a 200 m × 200 m bumpy ground of
// 20,000 triangles and N boxes of 1500 kg hovering on four ray-cast springs each (four ray
// casts and four forces at points per box per step), at 50 steps per second.
// Prints µs per step, ray casts per second and the ratio ours / raw for N = 1, 8, 32, 128.

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr int kGrid = 100;  // 100 × 100 cells × 2 = 20,000 triangles
constexpr float kExtent = 200.f;
constexpr float kDt = 0.02f;
// At 0.02 s a step, 50 steps give the boxes one simulated second to settle before the clock
// starts, and the 400 timed steps cover eight more.
constexpr int kWarmup = 50, kSteps = 400;
// The spring pushes only below kRest. A level box of 1500 kg weighs about 14,715 N, or 3,679 N a
// corner, so it settles with each spring pressed in by about 0.06 m. Between 1.2 m and the ray's
// 2.5 m reach only the damping acts.
constexpr float kRest = 1.2f, kStiffness = 60000.f, kRay = 2.5f;

float Height(float x, float z) { return 0.3f * std::sin(x * 0.25f) * std::cos(z * 0.2f); }

// Both vectors must come in empty, because the indices count from zero.
void BuildGround(std::vector<tv::Vector3>& v, std::vector<int>& idx) {
    const float cell = kExtent / kGrid;
    for (int z = 0; z <= kGrid; ++z)
        for (int x = 0; x <= kGrid; ++x) {
            const float px = -0.5f * kExtent + x * cell, pz = -0.5f * kExtent + z * cell;
            v.push_back({px, Height(px, pz), pz});
        }
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x) {
            // Vertices are stored row by row with x running fastest, 101 to a row. Cell (0, 0) has
            // a = 0, b = 1, c = 101, d = 102, giving triangles (0, 101, 102) and (0, 102, 1).
            const int a = z * (kGrid + 1) + x, b = a + 1, c = a + kGrid + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, d, a, d, b});  // front faces up
        }
}

// Start positions fill rows of 12, 11 m apart, so the boxes begin well clear of each other. Box
// 127 is column 7 of row 10, at x = 11, z = 44.
tv::Vector3 Spot(int i) {
    const int side = 12;
    return {-66.f + 11.f * static_cast<float>(i % side), 1.5f, -66.f + 11.f * static_cast<float>(i / side)};
}

// Ray origins in box space. They sit 5 cm below the underside at y = -0.5, so a downward ray
// starts outside its own box.
const tv::Vector3 kCorners[4] = {{-0.9f, -0.55f, -1.8f}, {0.9f, -0.55f, -1.8f}, {-0.9f, -0.55f, 1.8f}, {0.9f, -0.55f, 1.8f}};

// ---------------------------------------------------------------- our layer

class Hover : public tv::Component {
    TV_COMPONENT(Hover, tv::Component)
public:
    // Neither pointer is owned or checked; both must be set before the first FixedUpdate, which
    // RunOurs does before its first frame.
    tv::PhysicsWorld* world = nullptr;
    tv::Rigidbody* body = nullptr;
    void FixedUpdate() override {
        tv::Transform& t = transform();
        for (const tv::Vector3& c : kCorners) {
            const tv::Vector3 p = t.TransformPoint(c);
            // The box's own down, not the world's, so a tilted box is pushed along its tilted
            // axis.
            const tv::Vector3 down = -t.up();
            tv::RaycastHit hit;
            if (tv::Physics::Raycast(*world, p, down, hit, kRay)) {
                const float push = std::max(0.f, kRest - hit.distance) * kStiffness;
                // A corner sinking at 0.5 m/s adds 2,000 N upwards. Unlike push, this term is not
                // clamped, so a fast-rising corner is pulled down.
                const float damp = -tv::math::Dot(body->GetPointVelocity(p), -down) * 4000.f;
                body->AddForceAtPosition(-down * (push + damp), p);
            }
        }
    }
};
TV_DEFINE_COMPONENT(Hover)

double RunOurs(int boxes) {
    tv::Engine engine;
    tv::PhysicsWorld& world = tv::PhysicsWorld::Of(engine);
    std::vector<tv::Vector3> v;
    std::vector<int> idx;
    BuildGround(v, idx);
    engine.CreateGameObject("Ground").AddComponent<tv::MeshCollider>().SetMesh(v, idx);
    for (int i = 0; i < boxes; ++i) {
        tv::GameObject& go = engine.CreateGameObject("Box");
        go.transform().SetPosition(Spot(i));
        go.AddComponent<tv::BoxCollider>().SetSize({2.f, 1.f, 4.f});
        auto& rb = go.AddComponent<tv::Rigidbody>();
        rb.SetMass(1500.f);
        // Bullet's construction info defaults to zero angular damping, so this matches the bodies
        // in RunRaw.
        rb.angularDrag = 0.f;
        rb.maxAngularVelocity = 100.f;
        auto& h = go.AddComponent<Hover>();
        h.world = &world;
        h.body = &rb;
    }
    for (int i = 0; i < kWarmup; ++i) engine.RunFrame(kDt);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) engine.RunFrame(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / kSteps;
}

// ---------------------------------------------------------------- raw Bullet

double RunRaw(int boxes) {
    // Bullet keeps plain pointers to these objects. Locals are destroyed in reverse order, so the
    // world goes before the solver, broadphase, dispatcher and configuration it uses.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    std::vector<tv::Vector3> v;
    std::vector<int> idx;
    BuildGround(v, idx);
    // The array reads v and idx in place, so neither may be resized or destroyed while the shape
    // is in use.
    btTriangleIndexVertexArray mesh(static_cast<int>(idx.size() / 3), idx.data(), 3 * sizeof(int),
                                    static_cast<int>(v.size()), &v[0].x, sizeof(tv::Vector3));
    btBvhTriangleMeshShape groundShape(&mesh, true);
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    world.addCollisionObject(&ground, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // Bullet takes half extents: this is the same 2 × 1 × 4 m box that RunOurs makes with SetSize.
    // One shape and one inertia serve all the bodies.
    btBoxShape box(btVector3(1.f, 0.5f, 2.f));
    btVector3 inertia;
    box.calculateLocalInertia(1500.f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < boxes; ++i) {
        // With no motion state, the starting pose comes from m_startWorldTransform, and step reads
        // the body's transform directly.
        btRigidBody::btRigidBodyConstructionInfo info(1500.f, nullptr, &box, inertia);
        const tv::Vector3 s = Spot(i);
        info.m_startWorldTransform.setOrigin(btVector3(s.x, s.y, s.z));
        info.m_linearSleepingThreshold = info.m_angularSleepingThreshold = 0.1f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        // Clears the implicit gyroscopic force that Bullet switches on for new bodies.
        bodies.back()->setFlags(0);
        world.addRigidBody(bodies.back().get());
    }
    auto step = [&] {
        for (auto& b : bodies) {
            const btTransform& t = b->getWorldTransform();
            const btVector3 down = -t.getBasis().getColumn(1);
            for (const tv::Vector3& c : kCorners) {
                const btVector3 p = t * btVector3(c.x, c.y, c.z);
                btCollisionWorld::ClosestRayResultCallback cb(p, p + down * kRay);
                world.rayTest(p, p + down * kRay, cb);
                if (!cb.hasHit()) continue;
                const float d = cb.m_closestHitFraction * kRay;
                // Bullet's velocity and force calls below take an offset from the centre of mass
                // along world axes, not a world position.
                const btVector3 rel = p - t.getOrigin();
                const float push = std::max(0.f, kRest - d) * kStiffness;
                const float damp = -b->getVelocityInLocalPoint(rel).dot(-down) * 4000.f;
                b->applyForce(-down * (push + damp), rel);
                // Resets the sleep timer; a sleeping body would ignore the force just applied.
                b->activate();
            }
        }
        // Zero substeps makes Bullet advance by exactly one step of kDt, without its fixed-step
        // accumulator. It also clears the applied forces, so every step must apply them anew.
        world.stepSimulation(kDt, 0, kDt);
    };
    for (int i = 0; i < kWarmup; ++i) step();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) step();
    const auto t1 = std::chrono::steady_clock::now();
    // The bodies vector is destroyed before the world, which would otherwise be left holding
    // dangling pointers.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / kSteps;
}

} // namespace

int main() {
    std::printf("%6s %14s %14s %8s %16s %16s\n", "boxes", "ours us/step", "raw us/step", "ratio", "ours rays/s",
                "raw rays/s");
    for (int n : {1, 8, 32, 128}) {
        // Alternate and keep the best of three of each, so machine noise hits both alike.
        double ours = 1e30, raw = 1e30;
        for (int r = 0; r < 3; ++r) {
            raw = std::min(raw, RunRaw(n));
            ours = std::min(ours, RunOurs(n));
        }
        const double rays = 4.0 * n;
        // Rays per step over µs per step, times 1e6, is rays per second: 32 rays in 100 µs make
        // 320,000. A ratio above 1 means the engine layer is slower than raw Bullet.
        std::printf("%6d %14.1f %14.1f %8.3f %16.0f %16.0f\n", n, ours, raw, ours / raw, rays / ours * 1e6,
                    rays / raw * 1e6);
    }
    return 0;
}
