#include "vehicle/VehicleAssist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "CarRig.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

/// The test car laid on its roof on the road, at rest, after the start countdown.
struct RolledCar {
    CarRig rig;
    VehicleAssist* assist = nullptr;
    explicit RolledCar(bool auto_, float resetAfter) {
        assist = &rig.car->AddComponent<VehicleAssist>([&](VehicleAssist& a) {
            a.autoRollOver = auto_;
            a.steerRollOver = !auto_;
            a.rollSpeedThreshold = 3.f;
            a.rolloverTimeReset = resetAfter;
        });
        rig.Run(5.5);
        rig.car->transform().SetPositionAndRotation(Vector3(0.f, 1.2f, 0.f), math::Euler(0.f, 30.f, 180.f));
        rig.body->SetVelocity(Vector3(0.f));
        rig.body->SetAngularVelocity(Vector3(0.f));
    }
};

TEST(VehicleAssist, ACarOnItsRoofIsSetBackOnItsWheelsAfterTheResetTime) {
    RolledCar r(false, 2.f);
    r.rig.Run(1.5);  // it drops onto its roof and comes to rest
    EXPECT_TRUE(r.assist->rolledOver);
    EXPECT_LT(r.rig.vp->upDot, 0.f);
    r.rig.Run(1.5);  // 2 s after it came to rest
    EXPECT_GT(r.rig.vp->upDot, 0.9f) << "righted";
    EXPECT_NEAR(r.rig.car->transform().eulerAngles().y, 30.f, 1.f) << "keeps its heading";
    r.rig.Run(2.0);
    EXPECT_FALSE(r.assist->rolledOver);
    EXPECT_GE(r.rig.vp->groundedWheels, 3);
}

TEST(VehicleAssist, ANegativeResetTimeNeverRightsTheCarAndNoRollFlagMeansNoDetection) {
    RolledCar never(false, -1.f);
    never.rig.Run(4.0);
    EXPECT_TRUE(never.assist->rolledOver);
    EXPECT_LT(never.rig.vp->upDot, 0.f);

    RolledCar off(false, 2.f);
    off.assist->steerRollOver = false;  // neither roll flag: the check does not run
    off.rig.Run(4.0);
    EXPECT_FALSE(off.assist->rolledOver);
    EXPECT_LT(off.rig.vp->upDot, 0.f);
}

} // namespace
} // namespace tv

namespace tv {
namespace {

/// The test car after the start countdown, with an assist whose step is called by hand on
/// motion values set by each case: what the step adds is read off the body's pending
/// acceleration-mode forces.
struct AssistBench {
    CarRig rig;
    VehicleAssist* assist = nullptr;
    explicit AssistBench(std::function<void(VehicleAssist&)> setup = {}) {
        assist = &rig.car->AddComponent<VehicleAssist>([&](VehicleAssist& a) {
            a.downforce = 0.f;
            if (setup) setup(a);
        });
        rig.Run(5.5);
    }
    /// Sets the car's state, runs one assist step, and returns what it added: (force, torque),
    /// both world axes; the car faces +Z, so world and local axes agree.
    std::pair<Vector3, Vector3> Step(int grounded, Vector3 lv, Vector3 lav = Vector3(0.f), float steer = 0.f,
                                     Vector3 bodyVel = Vector3(0.f, 0.f, 10.f)) {
        VehicleParent& v = *rig.vp;
        v.groundedWheels = grounded;
        v.localVelocity = lv;
        v.localAngularVel = lav;
        v.steerInput = steer;
        v.sqrVelMag = math::SqrMagnitude(bodyVel);
        v.velMag = std::sqrt(v.sqrVelMag);
        rig.body->SetVelocity(bodyVel);
        const Vector3 f0 = rig.body->pendingAcceleration(), t0 = rig.body->pendingAngularAcceleration();
        assist->FixedUpdate();
        return {rig.body->pendingAcceleration() - f0, rig.body->pendingAngularAcceleration() - t0};
    }
};

TEST(VehicleAssist, GroundedFactorIsOneOnlyWithEveryWheelDownWhenItCounts) {
    struct Case {
        bool basedOnWheels;
        int grounded;
        float factor;
    } cases[] = {{false, 3, 1.f}, {false, 1, 1.f}, {true, 4, 1.f}, {true, 3, 0.f}, {true, 1, 0.f}};
    for (const Case& c : cases) {
        AssistBench b([&](VehicleAssist& a) {
            a.basedOnWheelsGrounded = c.basedOnWheels;
            a.driftSpinAssist = 1.f;
            a.driftSpinSpeed = 1.f;
            a.driftPush = 1.f;
        });
        b.assist->strinp = 1.f;
        b.rig.vp->accelInput = 1.f;
        const auto [force, torque] = b.Step(c.grounded, Vector3(5.f, 0.f, 10.f), Vector3(0.f), 1.f, Vector3(5.f, 0.f, 10.f));
        SCOPED_TRACE(testing::Message() << "basedOnWheels " << c.basedOnWheels << ", " << c.grounded << " down");
        EXPECT_EQ(b.assist->groundedFactor, c.factor);
        EXPECT_EQ(torque.y != 0.f, c.factor == 1.f) << "spin help";
        EXPECT_EQ(force.x != 0.f, c.factor == 1.f) << "drift push";
    }
}

TEST(VehicleAssist, SpinHelpGainIsRewrittenToFourWithoutSteeringAndTwoWithIt) {
    struct Case {
        float steer;
        float gain;
    } cases[] = {{0.f, 4.f}, {0.3f, 2.f}, {-1.f, 2.f}};
    for (const Case& c : cases) {
        AssistBench b([](VehicleAssist& a) { a.driftSpinAssist = 0.5f; });
        b.Step(4, Vector3(0.f, 0.f, 10.f), Vector3(0.f), c.steer);
        EXPECT_EQ(b.assist->driftSpinAssist, c.gain) << "steer " << c.steer;
    }
    AssistBench air([](VehicleAssist& a) { a.driftSpinAssist = 0.5f; });
    air.assist->driftSpinAssist = 0.5f;
    air.Step(0, Vector3(0.f, 0.f, 10.f));
    EXPECT_EQ(air.assist->driftSpinAssist, 0.5f) << "left alone in the air";
}

TEST(VehicleAssist, AutomaticDriftAimsAtSeventyDegreesAgainstTheSteeringAndYawsThatWay) {
    struct Case {
        float steer, slide;   // steering input, sideways speed (m/s)
        float angle;          // target drift angle, degrees
        float yawSign;        // sign of the yaw torque; 0 for none
    } cases[] = {
        {1.f, 5.f, -70.f, 1.f},     // sliding to the steered side: the full angle
        {-1.f, -5.f, 70.f, -1.f},
        {0.5f, -5.f, -35.f, 1.f},   // sliding against the steering: the angle by the input
        {0.f, 5.f, 0.f, 0.f},       // no steering: no target, no wish (the yaw rate is 0)
    };
    for (const Case& c : cases) {
        AssistBench b([](VehicleAssist& a) {
            a.driftSpinAssist = 1.f;
            a.driftSpinSpeed = 2.f;
            a.autoSteerDrift = true;
        });
        const auto torque = b.Step(4, Vector3(c.slide, 0.f, 10.f), Vector3(0.f), c.steer).second;
        SCOPED_TRACE(testing::Message() << "steer " << c.steer << ", slide " << c.slide);
        EXPECT_FLOAT_EQ(b.assist->targetDriftAngle, c.angle);
        EXPECT_EQ(math::Sign3(torque.y), c.yawSign);
    }
}

TEST(VehicleAssist, SteeringIsLatchedOnlyWithFourWheelsDownAndTheYawWishUsesTheLatchedValue) {
    AssistBench b([](VehicleAssist& a) {
        a.driftSpinAssist = 1.f;
        a.driftSpinSpeed = 1.f;
    });
    // Latched from 0: no wish yet, so the torque only fights the yaw rate (none here).
    auto torque = b.Step(4, Vector3(10.f, 0.f, 10.f), Vector3(0.f), 1.f).second;
    EXPECT_FLOAT_EQ(torque.y, 0.f);
    EXPECT_FLOAT_EQ(b.assist->strinp, 1.f);
    torque = b.Step(3, Vector3(10.f, 0.f, 10.f), Vector3(0.f), -1.f).second;
    EXPECT_FLOAT_EQ(b.assist->strinp, 1.f) << "three wheels down: kept";
    EXPECT_FLOAT_EQ(torque.y, 1.f * 2.f * 1.f) << "curve(10) x gain 2 x the latched wish";
    // Rolling backwards under braking flips the wish.
    b.rig.vp->brakeInput = 1.f;
    torque = b.Step(3, Vector3(10.f, 0.f, -5.f), Vector3(0.f), 1.f).second;
    EXPECT_FLOAT_EQ(torque.y, -2.f);
}

TEST(VehicleAssist, StraighteningYawsBackOnlyWhenNearlyStraightWithoutSteeringAndMoving) {
    struct Case {
        Vector3 vel;
        float steer;
        bool acts;
    } cases[] = {
        {Vector3(0.5f, 0.f, 10.f), 0.f, true},    // c = 0.05
        {Vector3(2.5f, 0.f, 10.f), 0.f, false},   // c = 0.24: a slide, not for straightening
        {Vector3(0.5f, 0.f, 10.f), 0.1f, false},  // steering
        {Vector3(0.1f, 0.f, 2.f), 0.f, false},    // |v|^2 = 4: too slow
    };
    for (const Case& c : cases) {
        AssistBench b([](VehicleAssist& a) {
            a.driftSpinAssist = 1.f;
            a.straightenAssist = true;
        });
        const float torque = b.Step(4, Vector3(0.f, 0.f, 10.f), Vector3(0.f), c.steer, c.vel).second.y;
        const float cDot = c.vel.x / math::Magnitude(c.vel);
        SCOPED_TRACE(testing::Message() << "vel.x " << c.vel.x << ", steer " << c.steer);
        if (c.acts)
            EXPECT_NEAR(torque, 4.f * cDot * 100.f, 1e-3f);
        else
            EXPECT_FLOAT_EQ(torque, 0.f);
    }
}

TEST(VehicleAssist, DriftPushGoesAgainstTheSlideAndAlongTheTravel) {
    struct Case {
        float slide, forward;
        float pushX, pushZ;  // signs, world axes (the car faces +Z)
    } cases[] = {{5.f, 10.f, -1.f, 1.f}, {-5.f, 10.f, 1.f, 1.f}, {5.f, -10.f, -1.f, -1.f}};
    for (const Case& c : cases) {
        AssistBench b([](VehicleAssist& a) { a.driftPush = 1.f; });
        b.rig.Drive(1.f, 0.f);
        b.rig.vp->accelInput = 1.f;
        b.rig.vp->brakeInput = 0.f;
        const Vector3 force =
            b.Step(4, Vector3(c.slide, 0.f, c.forward), Vector3(0.f), 0.f, Vector3(c.slide, 0.f, c.forward)).first;
        SCOPED_TRACE(testing::Message() << "slide " << c.slide << ", forward " << c.forward);
        EXPECT_EQ(math::Sign3(force.x), c.pushX);
        EXPECT_EQ(math::Sign3(force.z), c.pushZ);
        EXPECT_NEAR(std::fabs(force.x), std::fabs(force.z), 0.05f);
    }
}

TEST(VehicleAssist, DownforcePushesWorldDownOnTheGroundAndInTheAirOnlyWhenAsked) {
    struct Case {
        int grounded;
        bool inAir;
        float down;
    } cases[] = {{4, false, 2.f}, {1, false, 2.f}, {0, false, 0.f}, {0, true, 2.f}};
    for (const Case& c : cases) {
        AssistBench b([&](VehicleAssist& a) {
            a.downforce = 2.f;
            a.applyDownforceInAir = c.inAir;
            a.invertDownforceInReverse = true;
        });
        const auto [force, torque] = b.Step(c.grounded, Vector3(0.f, 0.f, -10.f));
        SCOPED_TRACE(testing::Message() << c.grounded << " down, in air " << c.inAir);
        EXPECT_FLOAT_EQ(force.y, -c.down);
        // Reverse pitch torque: curve(10) = 0.5 x downforce.
        EXPECT_FLOAT_EQ(torque.x, c.down == 0.f ? 0.f : 0.5f * 2.f);
    }
}

TEST(VehicleAssist, FallLimitHoldsTheVerticalSpeedDownwardsAndUpwardsOnlyWhenAsked) {
    struct Case {
        float vy;
        bool upwards;
        float force;
    } cases[] = {{-30.f, false, 30.f}, {-10.f, false, 0.f}, {30.f, false, 0.f}, {30.f, true, -30.f}};
    for (const Case& c : cases) {
        AssistBench b([&](VehicleAssist& a) {
            a.fallSpeedLimit = 20.f;
            a.applyFallLimitUpwards = c.upwards;
        });
        const Vector3 force = b.Step(0, Vector3(0.f, c.vy, 0.f)).first;
        EXPECT_FLOAT_EQ(force.y, c.force) << "vy " << c.vy << ", upwards " << c.upwards;
    }
}

/// Counts the airborne steps with the take-off drag, read after the assist's step.
struct DragCounter : Component {
    TV_COMPONENT(DragCounter, Component)
public:
    Ref<VehicleParent> vp;
    std::vector<float> airDrags;
    void FixedUpdate() override {
        if (vp && vp->groundedWheels == 0) airDrags.push_back(vp->rb->angularDrag);
    }
};
TV_DEFINE_COMPONENT(DragCounter)

TEST(VehicleAssist, TakeOffDragHoldsNineStepsAtTwoHundredthsAndSixAtThirtyTwoThousandths) {
    for (const auto& [step, steps] : {std::pair{0.02f, 9}, std::pair{0.032f, 6}}) {
        CarRig rig;
        rig.engine.FindObjectsOfType<TimeMaster>().front()->initialFixedTime = step;
        rig.car->AddComponent<VehicleAssist>([](VehicleAssist& a) { a.angularDragOnJump = true; });
        DragCounter& counter = rig.car->AddComponent<DragCounter>();
        counter.vp = rig.vp;
        rig.Run(5.5);
        counter.airDrags.clear();  // the drop onto the springs at the start
        rig.car->transform().SetPosition(Vector3(0.f, 30.f, 0.f));  // upright, falling
        rig.Run(1.0);
        SCOPED_TRACE(testing::Message() << "step " << step);
        ASSERT_GT(counter.airDrags.size(), 12u);
        for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(counter.airDrags[i], i < steps ? 1.25f : 0.05f) << "airborne step " << i;
    }
}

} // namespace
} // namespace tv
