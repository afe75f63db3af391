/*
 * Builds a small physics scene for each case, advances it by a number of fixed steps and checks
 * where bodies end up, how fast they move and which callbacks they got. A step is 0.02 s, so 50
 * steps make one second, and the expected distances, speeds and forces are worked out by hand from
 * that and from gravity of 9.81. Contacts are observed through a component that records its
 * callbacks; the other cases read the bodies and joints directly.
 */
#include <cmath>

#include "PhysicsTestScene.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/SphereCollider.h"

namespace tv {
namespace {

using testing::PhysicsScene;

// Put on an object to log the callbacks it gets. The counters add up, while the velocity, normal
// and name are those of the latest enter.
class CollisionRecorder : public Component {
    TV_COMPONENT(CollisionRecorder, Component)
public:
    int enters = 0, stays = 0, exits = 0, triggerEnters = 0, triggerExits = 0;
    Vector3 enterRelativeVelocity{0.f};
    Vector3 enterNormal{0.f};
    std::string otherName;
    void OnCollisionEnter(const Collision& c) override {
        ++enters;
        enterRelativeVelocity = c.relativeVelocity;
        // An enter without contact points leaves the earlier normal in place, which is zero at the
        // start.
        if (!c.contacts.empty()) enterNormal = c.contacts[0].normal;
        otherName = c.gameObject->name;
    }
    void OnCollisionStay(const Collision&) override { ++stays; }
    void OnCollisionExit(const Collision&) override { ++exits; }
    void OnTriggerEnter(Collider&) override { ++triggerEnters; }
    void OnTriggerExit(Collider&) override { ++triggerExits; }
};
TV_DEFINE_COMPONENT(CollisionRecorder)

TEST(Collisions, EnterStayExitWithRelativeVelocityFromBeforeTheSolver) {
    PhysicsScene s;
    BoxCollider& ground = s.Ground();
    auto& groundLog = ground.gameObject().AddComponent<CollisionRecorder>();
    Rigidbody& box = s.Box("Box", Vector3(0.f, 0.6f, 0.f));
    auto& boxLog = box.gameObject().AddComponent<CollisionRecorder>();
    // Gravity adds about 0.2 m/s in each step before the box lands, so it hits at more than the 2
    // m/s set here. That is why the checks below ask for more than 2. A velocity taken after the
    // solver would have lost most of this.
    box.SetVelocity(Vector3(0.f, -2.f, 0.f));
    s.Steps(10);
    ASSERT_EQ(boxLog.enters, 1);
    EXPECT_EQ(groundLog.enters, 1);
    EXPECT_GT(boxLog.stays, 0);
    // other minus self: the ground is still, the box falls, so the box sees the ground rise
    EXPECT_GT(boxLog.enterRelativeVelocity.y, 2.f);
    // The same contact seen from the other side: both the velocity and the normal change sign.
    EXPECT_LT(groundLog.enterRelativeVelocity.y, -2.f);
    EXPECT_NEAR(boxLog.enterNormal.y, 1.f, 1e-3f) << "from the ground towards the box";
    EXPECT_NEAR(groundLog.enterNormal.y, -1.f, 1e-3f);
    EXPECT_EQ(boxLog.otherName, "Ground");
    // Lifting the box far off the ground ends the contact, and each side must hear of it once.
    box.SetPosition(Vector3(0.f, 20.f, 0.f));
    s.Steps(2);
    EXPECT_EQ(boxLog.exits, 1);
    EXPECT_EQ(groundLog.exits, 1);
}

TEST(Collisions, TriggerReportsEnterAndExitAndDoesNotPush) {
    PhysicsScene s;
    GameObject& zone = s.engine.CreateGameObject("Zone");
    auto& box = zone.AddComponent<BoxCollider>();
    // The zone is 4 m high around its centre, so the ball, starting at 5, is outside it both
    // before and after its 12 m.
    box.SetSize(Vector3(4.f));
    box.SetTrigger(true);
    auto& zoneLog = zone.AddComponent<CollisionRecorder>();
    Rigidbody& ball = s.Box("Ball", Vector3(0.f, 5.f, 0.f));
    // Without gravity the speed stays at 5 m/s unless something pushes, so the last check would
    // show any push by the zone.
    ball.useGravity = false;
    auto& ballLog = ball.gameObject().AddComponent<CollisionRecorder>();
    ball.SetVelocity(Vector3(0.f, -5.f, 0.f));
    s.Steps(120);  // 12 m: in at the top, out at the bottom
    EXPECT_EQ(zoneLog.triggerEnters, 1);
    EXPECT_EQ(ballLog.triggerEnters, 1);
    EXPECT_EQ(zoneLog.triggerExits, 1);
    // A trigger is reported through the trigger callbacks alone; no collision enter may come with
    // it.
    EXPECT_EQ(ballLog.enters, 0);
    EXPECT_NEAR(ball.velocity().y, -5.f, 1e-4f);
}

TEST(Collisions, KinematicBodyPushesDynamicOne) {
    PhysicsScene s;
    Rigidbody& pusher = s.Box("Pusher", Vector3(0.f, 5.f, 0.f));
    pusher.SetKinematic(true);
    Rigidbody& box = s.Box("Box", Vector3(1.5f, 5.f, 0.f));
    box.useGravity = false;
    for (int i = 0; i < 50; ++i) {
        // The target is counted from the present position, so each move needs its own step: 50
        // moves of 0.04 m make 2 m.
        pusher.MovePosition(pusher.position() + Vector3(0.04f, 0.f, 0.f));  // 2 m/s
        s.Steps(1);
    }
    // The contact doesn't hold the kinematic body back; it arrives where it was sent.
    EXPECT_NEAR(pusher.position().x, 2.f, 1e-4f);
    EXPECT_GT(box.position().x, 2.5f) << "pushed ahead of the kinematic box";
}

// A write to a kinematic body's transform (a respawn, a put-down) is a teleport: it lands
// there at rest, sweeps nothing on the way and pushes nothing it jumped over; only
// MovePosition moves it with a velocity. Each such teleport counts as a put-down, a move
// does not, nor does a dynamic body's teleport, which keeps its motion.
TEST(Collisions, AKinematicBodysTransformWriteIsATeleportToRest) {
    enum class Write { Position, PositionAndRotation, SetPosition };
    for (Write write : {Write::Position, Write::PositionAndRotation, Write::SetPosition}) {
        SCOPED_TRACE(static_cast<int>(write));
        PhysicsScene s;
        Rigidbody& car = s.Box("Car", Vector3(0.f, 5.f, 0.f));
        car.SetKinematic(true);
        Rigidbody& bystander = s.Box("Bystander", Vector3(0.f, 5.f, 20.f));  // on the way
        bystander.useGravity = false;
        s.Steps(2);
        // Taken after the scene has settled, so the checks count from here, whatever the set-up
        // itself added.
        const std::uint32_t before = car.putDownCount();
        switch (write) {
        case Write::Position: car.transform().SetPosition(Vector3(0.f, 5.f, 40.f)); break;
        case Write::PositionAndRotation:
            car.transform().SetPositionAndRotation(Vector3(0.f, 5.f, 40.f), math::Euler(0.f, 90.f, 0.f));
            break;
        case Write::SetPosition: car.SetPosition(Vector3(0.f, 5.f, 40.f)); break;
        }
        // A velocity worked out from the jump would be 40 m in 0.02 s, or 2000 m/s. Several steps
        // are checked in case it showed up late.
        for (int step = 0; step < 3; ++step) {
            s.Steps(1);
            EXPECT_EQ(car.velocity(), Vector3(0.f)) << "step " << step;
            EXPECT_EQ(car.angularVelocity(), Vector3(0.f)) << "step " << step;
        }
        EXPECT_EQ(car.putDownCount(), before + 1);
        EXPECT_NEAR(car.position().z, 40.f, 1e-4f);
        EXPECT_EQ(bystander.velocity(), Vector3(0.f));
        EXPECT_NEAR(bystander.position().z, 20.f, 1e-5f);
        // 0.1 m in a step of 0.02 s is the 5 m/s expected below.
        car.MovePosition(car.position() + Vector3(0.f, 0.f, 0.1f));
        s.Steps(1);
        EXPECT_NEAR(car.velocity().z, 5.f, 1e-3f) << "a move keeps its velocity";
        EXPECT_EQ(car.putDownCount(), before + 1);
        // From here on the same body is dynamic; the write to its transform must keep the 1 m/s
        // along x and leave the count as it was.
        car.SetKinematic(false);
        car.useGravity = false;
        car.SetVelocity(Vector3(1.f, 0.f, 0.f));
        car.transform().SetPosition(Vector3(0.f, 5.f, 60.f));
        s.Steps(1);
        EXPECT_NEAR(car.velocity().x, 1.f, 1e-5f) << "a dynamic body flies on from there";
        EXPECT_EQ(car.putDownCount(), before + 1);
    }
}

TEST(Collisions, FrictionlessBoxSlidesDownSlopeWithGSinAngle) {
    PhysicsScene s;
    PhysicsMaterial ice;
    ice.dynamicFriction = ice.staticFriction = 0.f;
    // The sled has the default material, so the pair's friction is the smaller of the two, the
    // slope's zero. An average would let the sled's friction slow it.
    ice.frictionCombine = PhysicsCombine::Minimum;
    GameObject& slope = s.engine.CreateGameObject("Slope");
    slope.transform().SetRotation(math::Euler(0.f, 0.f, 30.f));
    auto& plane = slope.AddComponent<BoxCollider>();
    plane.SetSize(Vector3(200.f, 1.f, 20.f));
    // The box is 1 m thick, so lowering its centre by half puts its upper face through the
    // object's origin, from where the sled is placed.
    plane.SetCenter(Vector3(0.f, -0.5f, 0.f));
    plane.SetMaterial(ice);
    GameObject& go = s.engine.CreateGameObject("Sled");
    go.transform().SetRotation(math::Euler(0.f, 0.f, 30.f));
    // The offset is given in the slope's own space, so the sled is raised at right angles to the
    // tilted face and not straight up.
    go.transform().SetPosition(slope.transform().TransformPoint(Vector3(0.f, 0.5f, 0.f)));
    auto& c = go.AddComponent<BoxCollider>();
    c.SetMaterial(PhysicsMaterial{});
    Rigidbody& rb = go.AddComponent<Rigidbody>();
    rb.angularDrag = 0.f;
    s.Steps(10);
    // The first ten steps let the contact settle; the speed gained is measured from here.
    const float v0 = glm::length(rb.velocity());
    s.Steps(50);
    // The 50 steps last one second, hence the division by 1. Gravity along a 30 degree slope is
    // 9.81 * 0.5 = 4.905.
    const float a = (glm::length(rb.velocity()) - v0) / 1.f;
    EXPECT_NEAR(a, 9.81f * 0.5f, 0.05f);
}

TEST(Joints, HingeLimitHoldsAndFixedJointBreaksAboveItsForce) {
    {
        PhysicsScene s;
        Rigidbody& door = s.Box("Door", Vector3(0.f, 10.f, 1.f), Vector3(0.1f, 0.1f, 2.f), 10.f);
        auto& hinge = door.gameObject().AddComponent<HingeJoint>();
        // In the door's own space: its centre is at z 1 and it is 2 m long, so the hinge sits at
        // its end, at z 0 in the world.
        hinge.anchor = Vector3(0.f, 0.f, -1.f);
        hinge.axis = Vector3(1.f, 0.f, 0.f);
        hinge.useLimits = true;
        hinge.limits = {-30.f, 30.f};
        s.Steps(100);
        // The limit may give by up to 3 degrees under the door's weight. The size of the angle is
        // compared, as its sign depends on the axis.
        EXPECT_LT(std::abs(hinge.angle()), 33.f);
        EXPECT_GT(std::abs(hinge.angle()), 25.f) << "the door swung down to its limit";
        const Vector3 tip = door.transform().TransformPoint(Vector3(0.f, 0.f, 1.f));
        // The tip is 2 m from the hinge, so at 30 degrees it hangs 2 * 0.5 = 1 m lower, at 9.
        EXPECT_NEAR(tip.y, 10.f - 2.f * std::sin(30.f * math::kDeg2Rad), 0.15f);
    }
    // The weight pulls with 10 * 9.81 = 98.1 N, between the two break forces: the first joint
    // holds and the second gives way.
    for (float breakForce : {150.f, 50.f}) {
        PhysicsScene s;
        Rigidbody& weight = s.Box("Weight", Vector3(0.f, 10.f, 0.f), Vector3(1.f), 10.f);  // 98.1 N
        auto& joint = weight.gameObject().AddComponent<FixedJoint>();
        joint.breakForce = breakForce;
        s.Steps(20);
        if (breakForce > 98.1f) {
            EXPECT_FALSE(joint.isBroken());
            EXPECT_NEAR(weight.position().y, 10.f, 0.01f);
            EXPECT_NEAR(joint.currentForce().y, 98.1f, 2.f);
        } else {
            // The joint is looked up again here because the reference taken above no longer refers
            // to a live component once the joint has broken.
            EXPECT_FALSE(weight.GetComponent<FixedJoint>()) << "a broken joint is destroyed";
            // A free fall of 0.4 s covers about 0.78 m, which puts the weight near 9.2, well under
            // the bound.
            EXPECT_LT(weight.position().y, 9.5f);
        }
    }
}

} // namespace
} // namespace tv
