/*
 * Checks ray, line, sphere-cast and overlap queries against small scenes whose hit distances can
 * be worked out by hand. Each test builds its own PhysicsScene, adds colliders to its engine, then
 * passes that engine to the static Physics calls and compares the hits with the geometry. Most
 * queries run without stepping the simulation first, so they also rely on new colliders being
 * visible to queries at once. The cases cover ordering and layer masks, compound bodies, one-sided
 * surfaces, moved bodies, triggers, large boxes and refused meshes.
 */
#include "PhysicsTestScene.h"
#include "platform/core/Log.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace tv {
namespace {

using testing::PhysicsScene;

// Without a Rigidbody the box stays put. Its size is left at the default, which the tests take as
// 1 m: a box centred at z = 5 is expected to be hit at 4.5.
BoxCollider& StaticBox(Engine& e, const std::string& name, Vector3 at, int layer = 0) {
    GameObject& go = e.CreateGameObject(name);
    go.transform().SetPosition(at);
    go.SetLayer(layer);
    return go.AddComponent<BoxCollider>();
}

TEST(Queries, RaycastAllIsSortedOneHitPerColliderAndHonoursMasks) {
    PhysicsScene s;
    StaticBox(s.engine, "Near", Vector3(0.f, 0.f, 5.f));
    StaticBox(s.engine, "Far", Vector3(0.f, 0.f, 10.f));
    StaticBox(s.engine, "Wheelless", Vector3(0.f, 0.f, 15.f), Layers::kIgnoreWheelCast);
    StaticBox(s.engine, "Ignored", Vector3(0.f, 0.f, 20.f), Layers::kIgnoreRaycast);
    // No mask is given, so the default one applies: the box at z = 20 is left out while the one at
    // z = 15 still counts, giving three hits.
    auto hits = Physics::RaycastAll(s.engine, Vector3(0.f), kVectorForward, 100.f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name, "Near");
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hits[0].normal.z, -1.f, 1e-4f);
    EXPECT_EQ(hits[1].collider->gameObject().name, "Far");
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-4f);
    EXPECT_EQ(hits[2].collider->gameObject().name, "Wheelless");

    const std::uint32_t wheelMask = kDefaultRaycastLayers & ~(1u << Layers::kIgnoreWheelCast);
    // Starting at z = 12 puts Near and Far behind the ray, so only the two boxes on special layers
    // are left and the mask alone decides the result.
    hits = Physics::RaycastAll(s.engine, Vector3(0.f, 0.f, 12.f), kVectorForward, 100.f, wheelMask);
    EXPECT_TRUE(hits.empty()) << "Ignore Wheel Cast and Ignore Raycast both skipped";
    hits = Physics::RaycastAll(s.engine, Vector3(0.f, 0.f, 12.f), kVectorForward, 100.f, kAllLayers);
    EXPECT_EQ(hits.size(), 2u) << "named in the mask, Ignore Raycast is hit";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.engine, Vector3(0.f), kVectorForward, hit, 100.f));
    EXPECT_EQ(hit.collider->gameObject().name, "Near");
    // The nearest face is at 4.5, so a reach of 4 stops half a metre short.
    EXPECT_FALSE(Physics::Raycast(s.engine, Vector3(0.f), kVectorForward, hit, 4.f)) << "beyond maxDistance";
    EXPECT_TRUE(Physics::Linecast(s.engine, Vector3(0.f), Vector3(0.f, 0.f, 5.f)));
}

TEST(Queries, CompoundGivesOneHitPerChildCollider) {
    PhysicsScene s;
    GameObject& car = s.engine.CreateGameObject("Car");
    car.transform().SetPosition(Vector3(0.f, 0.f, 10.f));
    auto& body = car.AddComponent<Rigidbody>();
    body.useGravity = false;
    car.AddComponent<BoxCollider>().SetSize(Vector3(2.f, 1.f, 1.f));
    GameObject& cabin = s.engine.CreateGameObject("Cabin", &car.transform());
    // The offset is local to the car at z = 10, so the cabin is centred at z = 12 and its front
    // face is at 11.5.
    cabin.transform().SetLocalPosition(Vector3(0.f, 0.f, 2.f));
    cabin.AddComponent<BoxCollider>().SetSize(Vector3(1.f));
    // Added last yet expected first, so the hits must be ordered by distance and not by creation.
    // It sits on the same object as the car's box, which is why it is recognised by address and
    // not by name. Its front is at 10 - 0.7 - 0.3 = 9.
    auto& third = car.AddComponent<SphereCollider>();
    third.SetCenter(Vector3(0.f, 0.f, -0.7f));  // sticks out 0.5 m in front of the box
    third.SetRadius(0.3f);
    auto hits = Physics::RaycastAll(s.engine, Vector3(0.f), kVectorForward, 100.f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider.get(), &third);
    EXPECT_NEAR(hits[0].distance, 9.f, 1e-3f);
    EXPECT_EQ(hits[1].collider->gameObject().name, "Car");
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-4f);
    EXPECT_EQ(hits[2].collider->gameObject().name, "Cabin");
    EXPECT_NEAR(hits[2].distance, 11.5f, 1e-4f);
    // The cabin has no Rigidbody of its own; a hit on a child collider reports the body of its
    // parent.
    EXPECT_EQ(hits[2].rigidbody.get(), &body);
}

TEST(Queries, RayFromBelowPassesThroughTriangleMeshRoad) {
    PhysicsScene s;
    GameObject& road = s.engine.CreateGameObject("Road");
    auto& mesh = road.AddComponent<MeshCollider>();
    // One quad at y = 0, front faces up: (v1 - v0) × (v2 - v0) = +Y
    ASSERT_TRUE(mesh.SetMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.engine, Vector3(1.f, 3.f, 1.f), -kVectorUp, hit, 10.f));
    EXPECT_NEAR(hit.distance, 3.f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    // The point x = z = 1 lies on the diagonal shared by both triangles, so either index is
    // acceptable and only a valid one is required.
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_FALSE(Physics::Raycast(s.engine, Vector3(1.f, -3.f, 1.f), kVectorUp, 10.f));
}

TEST(Queries, RayStartingInsideAColliderDoesNotReportIt) {
    PhysicsScene s;
    // Spans -0.5 to 0.5 on each axis, so the ray starts at its centre.
    StaticBox(s.engine, "Around", Vector3(0.f));
    StaticBox(s.engine, "Ahead", Vector3(0.f, 0.f, 5.f));
    auto hits = Physics::RaycastAll(s.engine, Vector3(0.f), kVectorForward, 100.f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider->gameObject().name, "Ahead");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.engine, Vector3(0.f), kVectorForward, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Ahead");
}

TEST(Queries, TeleportedBodyIsSeenByARayInTheSameFrame) {
    PhysicsScene s;
    Rigidbody& rb = s.Box("Box", Vector3(0.f, 0.f, 50.f));
    // After this step the box is still near z = 50, beyond the 20 m reach. No further step is run,
    // so the later results depend on the queries picking up the moves themselves.
    s.Steps(1);
    EXPECT_FALSE(Physics::Raycast(s.engine, Vector3(0.f, 0.f, 0.f), kVectorForward, 20.f));
    rb.SetPosition(Vector3(0.f, 0.f, 10.f));
    EXPECT_TRUE(Physics::Raycast(s.engine, Vector3(0.f), kVectorForward, 20.f));
    rb.transform().SetPosition(Vector3(0.f, 0.f, 30.f));  // a plain transform write, too
    // The front face is now at 29.5. A hit here would mean the pose at z = 10 was still in use.
    EXPECT_FALSE(Physics::Raycast(s.engine, Vector3(0.f), kVectorForward, 20.f));
    EXPECT_NEAR(rb.position().z, 30.f, 1e-5f);
}

TEST(Queries, TriggersAreIgnoredAndSphereQueriesFindColliders) {
    PhysicsScene s;
    auto& trigger = StaticBox(s.engine, "Zone", Vector3(0.f, 0.f, 5.f));
    trigger.SetTrigger(true);
    StaticBox(s.engine, "Wall", Vector3(0.f, 0.f, 10.f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.engine, Vector3(0.f), kVectorForward, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    ASSERT_TRUE(Physics::SphereCast(s.engine, Vector3(0.f), 0.5f, kVectorForward, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    // The distance is how far the sphere's centre travels: the wall's face at 9.5 less the radius
    // of 0.5.
    EXPECT_NEAR(hit.distance, 9.f, 1e-2f);
    // The wall's face is 1.5 m from z = 8, so a radius of 1.6 reaches it and 1.4 does not.
    auto near = Physics::OverlapSphere(s.engine, Vector3(0.f, 0.f, 8.f), 1.6f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->gameObject().name, "Wall");
    EXPECT_TRUE(Physics::OverlapSphere(s.engine, Vector3(0.f, 0.f, 8.f), 1.4f).empty());
}

TEST(Queries, HeightfieldIsHitFromAboveAtItsHeight) {
    PhysicsScene s;
    GameObject& terrain = s.engine.CreateGameObject("Terrain");
    auto& field = terrain.AddComponent<HeightfieldCollider>();
    std::vector<float> h(11 * 11);
    for (int z = 0; z < 11; ++z)
        for (int x = 0; x < 11; ++x) h[z * 11 + x] = 0.5f * static_cast<float>(x);  // slope along X
    // Eleven samples across 100 m lie 10 m apart, stored row by row along z. Height varies only
    // with x, so z = 55, between two rows, does not change the expected 2 m.
    ASSERT_TRUE(field.SetHeights(11, 11, h, Vector2(100.f, 100.f)));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.engine, Vector3(40.f, 50.f, 55.f), -kVectorUp, hit));
    EXPECT_NEAR(hit.point.y, 2.f, 1e-3f) << "x = 40 m is sample 4, 0.5 m each";
    EXPECT_FALSE(Physics::Raycast(s.engine, Vector3(40.f, -50.f, 55.f), kVectorUp, 100.f));
}

// Wheels find the road with short rays over boxes hundreds of metres across; the hit has
// to be as exact on such a box as on a small one, or the springs see a ground that jumps
// by decimetres from step to step.
TEST(Queries, ShortRayDownOntoALargeBoxHitsItsTopFaceExactly) {
    struct Case {
        Vector3 size;
        float height;
    };
    for (const Case c : {Case{Vector3(2.f, 1.f, 2.f), 0.85f}, Case{Vector3(100.f, 1.f, 100.f), 0.85f},
                         Case{Vector3(600.f, 1.f, 2400.f), 0.85f}, Case{Vector3(600.f, 1.f, 2400.f), 0.3f}}) {
        SCOPED_TRACE("box " + std::to_string(c.size.x) + " x " + std::to_string(c.size.z) + " m, ray from " +
                     std::to_string(c.height) + " m");
        // A new scene per case keeps the ground boxes from overlapping, so RaycastAll can expect
        // exactly one hit.
        PhysicsScene s;
        s.Ground(0.f, c.size);
        float worst = 0.f;
        for (int i = 0; i < 40; ++i) {
            // The 40 origins stay within half a metre of the centre, inside even the 2 m box, so
            // the cases differ in box size and ray height but not in where they are hit.
            const Vector3 origin(-0.45f + 0.0237f * i, c.height, 0.45f - 0.0191f * i);
            RaycastHit hit;
            // The extra 0.5 m ends the ray halfway through the 1 m thick box: from 0.85 it is 1.35
            // m long and stops at y = -0.5.
            ASSERT_TRUE(Physics::Raycast(s.engine, origin, -kVectorUp, hit, c.height + 0.5f));
            worst = std::max(worst, std::fabs(hit.distance - c.height));
            EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
            EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
            const auto all = Physics::RaycastAll(s.engine, origin, -kVectorUp, c.height + 0.5f);
            ASSERT_EQ(all.size(), 1u);
            EXPECT_NEAR(all[0].distance, c.height, 1e-3f);
        }
        EXPECT_LT(worst, 1e-3f);
    }
}

TEST(Queries, RayOntoATiltedBoxReportsItsOutwardFaceNormal) {
    PhysicsScene s;
    GameObject& go = s.engine.CreateGameObject("Ramp");
    go.transform().SetPositionAndRotation(Vector3(0.f, 0.f, 0.f), glm::angleAxis(glm::radians(-15.f), kVectorRight));
    go.AddComponent<BoxCollider>().SetSize(Vector3(10.f, 0.5f, 12.f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.engine, Vector3(0.f, 5.f, 0.f), -kVectorUp, hit, 10.f));
    const Vector3 faceUp = go.transform().up();
    EXPECT_NEAR(glm::dot(hit.normal, faceUp), 1.f, 1e-4f);
    // The ray meets the tilted face above the centre at half the thickness over the cosine: 0.25 /
    // cos 15° is about 0.259, so the distance is about 4.741.
    EXPECT_NEAR(hit.distance, 5.f - 0.25f / std::cos(glm::radians(15.f)), 1e-3f);
}

TEST(Queries, DegenerateMeshIsRefusedWithTheObjectNamed) {
    PhysicsScene s;
    GameObject& go = s.engine.CreateGameObject("Ramp");
    auto& mesh = go.AddComponent<MeshCollider>();
    LogCapture log;
    // The three points lie on one line, so the triangle has no area.
    EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2}));
    EXPECT_TRUE(log.contains("MeshCollider on 'Ramp': degenerate mesh refused"));
    // Index 5 points past the two vertices given.
    EXPECT_FALSE(mesh.SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 5}));
    // After both refusals the collider has no surface, and a ray down across the rejected points
    // finds nothing.
    EXPECT_FALSE(Physics::Raycast(s.engine, Vector3(0.5f, 1.f, 0.f), -kVectorUp, 10.f));
}

} // namespace
} // namespace tv
