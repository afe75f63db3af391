#include <gtest/gtest.h>

#include "PhysicsTestScene.h"
#include "platform/core/Layers.h"
#include "platform/physics/SphereCollider.h"

namespace tv {
namespace {

constexpr int kHidden = Layers::kIgnoreWheelCast;
constexpr std::uint32_t kSeesHidden = 1u << kHidden;
constexpr std::uint32_t kMissesHidden = kAllLayers & ~kSeesHidden;

// A car-like body with assigned mass properties and a sphere on a child object on a layer
// that most rays leave out, as a car's wheel colliders are.
struct BodyWithHiddenChild {
    testing::PhysicsScene s;
    Rigidbody& body = s.Box("car", Vector3(0.f, 2.f, 0.f), Vector3(2.f, 0.5f, 4.f), 100.f);
    GameObject& rim = s.engine.CreateGameObject("rim", &body.transform());

    BodyWithHiddenChild() {
        body.useGravity = false;
        body.SetCenterOfMass(Vector3(0.f));
        body.SetInertiaTensor(Vector3(10.f));
        rim.SetLayer(kHidden);
        rim.transform().SetLocalPosition(Vector3(5.f, 0.f, 0.f));
        rim.AddComponent<SphereCollider>().SetRadius(0.5f);
        s.Steps(1);
    }
    /// Whether a ray straight down through x meets the rim, with `mask`.
    bool RimAt(float x, std::uint32_t mask) {
        RaycastHit hit;
        return Physics::Raycast(s.world, Vector3(x, 10.f, 0.f), -kVectorUp, hit, 20.f, mask) &&
               hit.collider.get() == rim.GetComponent<SphereCollider>().get();
    }
};

// However many rays that leave the child's layer out come between, the moved child is where
// its transform is for the next ray that sees it.
TEST(ChildColliderSync, MovedChildIsInPlaceForTheNextRayThatSeesIt) {
    for (int blindRays : {0, 1, 3}) {
        SCOPED_TRACE(blindRays);
        BodyWithHiddenChild c;
        ASSERT_TRUE(c.RimAt(5.f, kSeesHidden));
        c.rim.transform().SetLocalPosition(Vector3(-5.f, 0.f, 0.f));
        for (int i = 0; i < blindRays; ++i) EXPECT_FALSE(c.RimAt(-5.f, kMissesHidden));
        EXPECT_TRUE(c.RimAt(-5.f, kSeesHidden));
        EXPECT_FALSE(c.RimAt(5.f, kSeesHidden));
    }
}

// A child that waited for a ray that sees its layer, then moved to a layer the next ray does
// see, is found there at its new place.
TEST(ChildColliderSync, MovedChildThatChangesLayerIsInPlaceForRaysOfItsNewLayer) {
    BodyWithHiddenChild c;
    c.rim.transform().SetLocalPosition(Vector3(-5.f, 0.f, 0.f));
    EXPECT_FALSE(c.RimAt(-5.f, kMissesHidden));
    c.rim.SetLayer(Layers::kDefault);
    EXPECT_TRUE(c.RimAt(-5.f, 1u << Layers::kDefault));
}

// The step sees a moved child even when no ray looked at it: pushed into the ground, it
// pushes the body up.
TEST(ChildColliderSync, StepSeesAChildMovedBehindBlindRays) {
    BodyWithHiddenChild c;
    c.s.Ground(0.f);
    c.rim.transform().SetLocalPosition(Vector3(5.f, -1.8f, 0.f));
    EXPECT_FALSE(c.RimAt(0.f, kMissesHidden));
    c.s.Steps(1);
    EXPECT_GT(c.body.position().y, 2.f);
}

// A body put to sleep after one of its children moved stays asleep: the move was placed
// before the sleep, as it would have been by the rays in between.
TEST(ChildColliderSync, BodyPutToSleepAfterAChildMovedStaysAsleep) {
    BodyWithHiddenChild c;
    c.rim.transform().SetLocalPosition(Vector3(-5.f, 0.f, 0.f));
    EXPECT_FALSE(c.RimAt(0.f, kMissesHidden));
    c.body.Sleep();
    c.s.Steps(1);
    EXPECT_TRUE(c.body.IsSleeping());
    EXPECT_TRUE(c.RimAt(-5.f, kSeesHidden));
}

// A body carried under another object's tree moves with that tree: a write to its new root
// reaches the world before the next ray.
TEST(ChildColliderSync, BodyMovedUnderAnotherTreeFollowsWritesToItsNewRoot) {
    testing::PhysicsScene s;
    Rigidbody& crate = s.Box("crate", Vector3(0.f, 0.f, 0.f));
    crate.SetKinematic(true);
    GameObject& truck = s.engine.CreateGameObject("truck");
    s.Steps(1);
    crate.transform().SetParent(&truck.transform());
    s.Steps(1);
    truck.transform().SetPosition(Vector3(10.f, 0.f, 0.f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(s.world, Vector3(10.f, 5.f, 0.f), -kVectorUp, hit, 10.f));
    EXPECT_EQ(hit.rigidbody.get(), &crate);
    EXPECT_FALSE(Physics::Raycast(s.world, Vector3(0.f, 5.f, 0.f), -kVectorUp, hit, 10.f));
}

// A child sits below objects between it and the body; a write to any of them, or to the
// body, moves it for the next ray, also after it was carried over to another object.
TEST(ChildColliderSync, ChildFollowsWritesToEveryObjectOnItsWayUpToTheBody) {
    enum class Moved { Hub, HubTurned, Rim, Body, NewHubAfterReparent, OldHubAfterReparent };
    for (Moved moved : {Moved::Hub, Moved::HubTurned, Moved::Rim, Moved::Body, Moved::NewHubAfterReparent,
                        Moved::OldHubAfterReparent}) {
        SCOPED_TRACE(static_cast<int>(moved));
        BodyWithHiddenChild c;
        c.body.SetKinematic(true);
        GameObject& hub = c.s.engine.CreateGameObject("hub", &c.body.transform());
        GameObject& other = c.s.engine.CreateGameObject("other hub", &c.body.transform());
        c.rim.transform().SetParent(&hub.transform());
        c.s.Steps(1);
        ASSERT_TRUE(c.RimAt(5.f, kSeesHidden));
        // A ray between, so the writes below come after a sync of the same tree.
        EXPECT_FALSE(c.RimAt(0.f, kMissesHidden));
        float expected = -5.f;
        switch (moved) {
        case Moved::Hub: hub.transform().SetLocalPosition(Vector3(-10.f, 0.f, 0.f)); break;
        case Moved::HubTurned: hub.transform().SetLocalEulerAngles(Vector3(0.f, 180.f, 0.f)); break;
        case Moved::Rim: c.rim.transform().SetLocalPosition(Vector3(-5.f, 0.f, 0.f)); break;
        case Moved::Body: c.body.transform().SetPosition(Vector3(-10.f, 2.f, 0.f)); break;
        case Moved::NewHubAfterReparent:
            c.rim.transform().SetParent(&other.transform(), false);
            EXPECT_TRUE(c.RimAt(5.f, kSeesHidden));
            other.transform().SetLocalPosition(Vector3(-10.f, 0.f, 0.f));
            break;
        case Moved::OldHubAfterReparent:
            c.rim.transform().SetParent(&other.transform(), false);
            EXPECT_TRUE(c.RimAt(5.f, kSeesHidden));
            hub.transform().SetLocalPosition(Vector3(-10.f, 0.f, 0.f));
            expected = 5.f;
            break;
        }
        EXPECT_TRUE(c.RimAt(expected, kSeesHidden));
        EXPECT_EQ(c.RimAt(-expected, kSeesHidden), false);
    }
}

// Children moved on either side of rays that leave their layer out are all in place for the
// next ray that sees them: the first move is not forgotten for being older than the rays.
TEST(ChildColliderSync, ChildrenMovedBetweenBlindRaysAreAllInPlaceForTheRayThatSeesThem) {
    BodyWithHiddenChild c;
    GameObject& second = c.s.engine.CreateGameObject("second rim", &c.body.transform());
    second.SetLayer(kHidden);
    second.transform().SetLocalPosition(Vector3(0.f, 0.f, 8.f));
    second.AddComponent<SphereCollider>().SetRadius(0.5f);
    c.s.Steps(1);
    c.rim.transform().SetLocalPosition(Vector3(-5.f, 0.f, 0.f));
    EXPECT_FALSE(c.RimAt(0.f, kMissesHidden));
    second.transform().SetLocalPosition(Vector3(0.f, 0.f, -8.f));
    EXPECT_FALSE(c.RimAt(0.f, kMissesHidden));
    EXPECT_TRUE(c.RimAt(-5.f, kSeesHidden));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.s.world, Vector3(0.f, 10.f, -8.f), -kVectorUp, hit, 20.f, kSeesHidden));
    EXPECT_EQ(hit.collider.get(), second.GetComponent<SphereCollider>().get());
}

// A body destroyed while its moved children wait leaves nothing behind for later rays and
// steps to trip over.
TEST(ChildColliderSync, BodyDestroyedWhileItsChildrenWaitIsForgotten) {
    BodyWithHiddenChild c;
    Rigidbody& other = c.s.Box("other", Vector3(20.f, 2.f, 0.f));
    other.useGravity = false;
    c.rim.transform().SetLocalPosition(Vector3(-5.f, 0.f, 0.f));
    EXPECT_FALSE(c.RimAt(0.f, kMissesHidden));
    c.s.engine.DestroyImmediate(c.body.gameObject());
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(c.s.world, Vector3(-5.f, 10.f, 0.f), -kVectorUp, hit, 20.f, kSeesHidden));
    c.s.Steps(2);
    ASSERT_TRUE(Physics::Raycast(c.s.world, Vector3(20.f, 10.f, 0.f), -kVectorUp, hit, 20.f));
    EXPECT_EQ(hit.rigidbody.get(), &other);
}

} // namespace
} // namespace tv
