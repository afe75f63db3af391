#include <gtest/gtest.h>

#include <vector>

#include "PhysicsTestScene.h"
#include "platform/physics/SphereCollider.h"

namespace tv {
namespace {

// A car-like body: a box hull with a sphere on a child object, and a second body behind it.
// A ray cast down the row from inside the first body skips all of that body's colliders and
// still meets everything else in order.
TEST(Queries, RaycastAllPassesOverTheSkippedBodyOnly) {
    testing::PhysicsScene s;
    Rigidbody& car = s.Box("car", Vector3(0.f, 0.f, 0.f), Vector3(2.f, 1.f, 4.f));
    GameObject& rim = s.engine.CreateGameObject("rim", &car.transform());
    rim.transform().SetLocalPosition(Vector3(0.f, 0.f, 3.f));
    rim.AddComponent<SphereCollider>().SetRadius(0.5f);
    Rigidbody& other = s.Box("other", Vector3(0.f, 0.f, 10.f));
    s.Ground(-5.f);

    std::vector<RaycastHit> hits;
    Physics::RaycastAll(s.world, Vector3(0.f, 0.f, -1.f), kVectorForward, hits, 100.f);
    // The hull holds the origin and is not reported; the rim and the other body are.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].rigidbody.get(), &car);
    EXPECT_NEAR(hits[0].distance, 3.5f, 1e-4f);
    EXPECT_EQ(hits[1].rigidbody.get(), &other);

    Physics::RaycastAll(s.world, Vector3(0.f, 0.f, -1.f), kVectorForward, hits, 100.f, kDefaultRaycastLayers, &car);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].rigidbody.get(), &other);
    EXPECT_NEAR(hits[0].distance, 10.5f, 1e-4f);

    Physics::RaycastAll(s.world, Vector3(0.f, 0.f, -1.f), kVectorForward, hits, 100.f, kDefaultRaycastLayers, &other);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].rigidbody.get(), &car);
}

// A query that ignores a body need not place it, but every later query that can see it must
// meet it where its transform now is, as must a query ignoring it whose tree holds another body.
TEST(Queries, BodiesMovedWhileSkippedAreInPlaceForTheNextQueryThatSeesThem) {
    testing::PhysicsScene s;
    Rigidbody& car = s.Box("car", Vector3(0.f, 0.f, 5.f), Vector3(2.f, 1.f, 2.f));
    Rigidbody& other = s.Box("other", Vector3(0.f, 0.f, 20.f), Vector3(2.f, 1.f, 2.f));
    car.useGravity = other.useGravity = false;
    s.Steps(1);

    std::vector<RaycastHit> hits;
    car.transform().SetPosition(Vector3(0.f, 0.f, 8.f));
    Physics::RaycastAll(s.world, Vector3(0.f, 0.f, -1.f), kVectorForward, hits, 100.f, kDefaultRaycastLayers, &car);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 20.f, 1e-4f) << "the other body, not yet moved";
    car.transform().SetPosition(Vector3(0.f, 0.f, 10.f));
    Physics::RaycastAll(s.world, Vector3(0.f, 0.f, -1.f), kVectorForward, hits, 100.f, kDefaultRaycastLayers, &car);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].rigidbody.get(), &other);

    // Seen by a query that skips the other body: the car is where it was last put.
    Physics::RaycastAll(s.world, Vector3(0.f, 0.f, -1.f), kVectorForward, hits, 100.f, kDefaultRaycastLayers, &other);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].rigidbody.get(), &car);
    EXPECT_NEAR(hits[0].distance, 10.f, 1e-4f);

    // The other body now rides on the car: a query skipping the car must still see it moved.
    other.transform().SetParent(&car.transform());
    s.Steps(1);
    car.transform().SetPosition(Vector3(0.f, 0.f, 12.f));
    RaycastHit hit;
    Physics::RaycastAll(s.world, Vector3(0.f, 0.f, -1.f), kVectorForward, hits, 100.f, kDefaultRaycastLayers, &car);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].rigidbody.get(), &other);
    EXPECT_NEAR(hits[0].distance, 22.f, 1e-3f) << "carried 2 m further with the car";

    // And the step places what was skipped.
    s.Steps(1);
    ASSERT_TRUE(Physics::Raycast(s.world, Vector3(0.f, 0.f, -1.f), kVectorForward, hit, 100.f));
    EXPECT_EQ(hit.rigidbody.get(), &car);
    EXPECT_NEAR(hit.distance, 12.f, 1e-2f);
}

} // namespace
} // namespace tv
