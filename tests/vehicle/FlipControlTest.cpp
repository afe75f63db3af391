#include "vehicle/FlipControl.h"

#include <gtest/gtest.h>

#include <functional>

#include "CarRig.h"
#include "platform/core/Mathf.h"
#include "platform/core/Rotation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

/// The test car after the countdown, hung weightless at a height above the road (top at
/// y = 0) so its wheels are in the air; the air control's step is called by hand and what
/// it adds is read off the body's pending torque (world axes; the car faces +Z).
struct AirBench {
    CarRig rig;
    FlipControl* flip = nullptr;
    explicit AirBench(float height, std::function<void(FlipControl&)> setup = {},
                      const Quaternion& rotation = kQuatIdentity) {
        flip = &rig.car->AddComponent<FlipControl>([&](FlipControl& f) {
            if (setup) setup(f);
        });
        rig.Run(5.5);
        Hang(Vector3(0.f, height, 0.f), rotation);
    }
    void Hang(const Vector3& at, const Quaternion& rotation = kQuatIdentity) {
        rig.body->useGravity = false;
        rig.car->transform().SetPositionAndRotation(at, rotation);
        rig.body->SetVelocity(Vector3(0.f));
        rig.body->SetAngularVelocity(Vector3(0.f));
        rig.Run(0.04);
    }
    Vector3 Step(Vector3 input = Vector3(0.f), Vector3 lav = Vector3(0.f)) {
        VehicleParent& v = *rig.vp;
        v.pitchInput = input.x;
        v.yawInput = input.y;
        v.rollInput = input.z;
        v.localAngularVel = lav;
        const Vector3 t0 = rig.body->pendingAngularAcceleration();
        flip->FixedUpdate();
        return rig.body->pendingAngularAcceleration() - t0;
    }
};

TEST(FlipControl, ActsFromTwentyWholeMetresUpAndAMissedRayKeepsTheLastDistance) {
    auto power = [](FlipControl& f) { f.flipPower = Vector3(2.f, 2.f, 2.f); };
    AirBench low(19.99f, power);
    EXPECT_EQ(low.flip->distanceToGround, 19);
    EXPECT_EQ(low.Step(Vector3(1.f, 0.f, 0.f)), Vector3(0.f));

    AirBench high(20.01f, power);
    EXPECT_EQ(high.flip->distanceToGround, 20);
    EXPECT_FLOAT_EQ(high.Step(Vector3(1.f, 0.f, 0.f)).x, 2.f);

    // Beyond the road's edge the down ray finds nothing: the last distance stands.
    AirBench off(35.f, power);
    off.Hang(Vector3(500.f, 3.f, 0.f));
    EXPECT_EQ(off.flip->distanceToGround, 35);
    EXPECT_FLOAT_EQ(off.Step(Vector3(0.f, 0.f, -1.f)).z, -2.f);
}

TEST(FlipControl, SpinControlBrakesAWrongWaySpinFirstAndFollowsALightInputDamped) {
    struct Case {
        bool freeSpin;
        float input, spin, power;
        float torque;
    } cases[] = {
        {false, 1.f, -2.f, 2.f, 4.f},      // against a fast spin: -w x |p|
        {false, 1.f, -0.5f, 2.f, 2.f},     // a slow spin is not braked first: i x p
        {false, 0.5f, 0.5f, 2.f, 0.5f},    // light input: i x p - w (1 - |i|) |p|
        {false, -1.f, 2.f, -2.f, 2.f},     // a negative gain: input x sign(p) goes with the spin
        {true, 1.f, -2.f, 2.f, 2.f},       // free spin: i x p whatever the spin
    };
    for (const Case& c : cases)
        for (int axis = 0; axis < 3; ++axis) {
            AirBench b(30.f, [&](FlipControl& f) {
                f.flipPower = Vector3(0.f);
                f.flipPower[axis] = c.power;
                f.freeSpinFlip = c.freeSpin;
            });
            Vector3 input(0.f), spin(0.f);
            input[axis] = c.input;
            spin[axis] = c.spin;
            const Vector3 t = b.Step(input, spin);
            SCOPED_TRACE(testing::Message() << "axis " << axis << ", input " << c.input << ", spin " << c.spin);
            EXPECT_NEAR(t[axis], c.torque, 1e-5f);
        }
}

TEST(FlipControl, SpinDampingActsOnAxesWithoutInputAndYawOnlyAtSpeed) {
    AirBench b(30.f, [](FlipControl& f) {
        f.flipPower = Vector3(2.f, 2.f, 2.f);
        f.stopFlip = true;
    });
    // Upright, at rest: pitch and roll spins without input are damped by 10 x 1^e; yaw is
    // left alone below |v|^2 = 5; the pitch axis with input is spin-controlled instead.
    const Vector3 t = b.Step(Vector3(0.f), Vector3(0.5f, 0.5f, -0.5f));
    EXPECT_NEAR(t.x, 0.f - 0.5f * 2.f - 0.5f * 10.f, 1e-4f);
    EXPECT_NEAR(t.y, -0.5f * 2.f, 1e-4f);
    EXPECT_NEAR(t.z, 0.5f * 2.f + 0.5f * 10.f, 1e-4f);
}

TEST(FlipControl, LevelsToALandingSurfaceButIgnoresATooSteepOne) {
    for (const auto& [slope, used] : {std::pair{30.f, true}, std::pair{70.f, false}}) {
        AirBench b(60.f, [](FlipControl& f) { f.rotationCorrection = Vector3(1.f, 1.f, 1.f); });
        GameObject& hill = b.rig.engine.CreateGameObject("Slope");
        hill.transform().SetPositionAndRotation(Vector3(0.f, 10.f, 0.f), math::Euler(0.f, 0.f, slope));
        hill.AddComponent<BoxCollider>().SetSize(Vector3(60.f, 1.f, 60.f));
        b.rig.Run(0.02);
        const Vector3 t = b.Step();
        SCOPED_TRACE(testing::Message() << "slope " << slope);
        if (used)
            EXPECT_NEAR(t.z, std::sin(slope * math::kDeg2Rad), 0.02f) << "rolls its up towards the slope normal";
        else
            EXPECT_NEAR(t.z, 0.f, 1e-4f) << "levels to the world up";
    }
}

TEST(FlipControl, NothingHappensWithAWheelDownOrWhileCrashingWhenSoSet) {
    AirBench b(30.f, [](FlipControl& f) {
        f.flipPower = Vector3(2.f, 2.f, 2.f);
        f.disableDuringCrash = true;
    });
    b.rig.vp->crashing = true;
    EXPECT_EQ(b.Step(Vector3(1.f, 1.f, 1.f)), Vector3(0.f));
    b.rig.vp->crashing = false;
    b.rig.vp->groundedWheels = 1;
    EXPECT_EQ(b.Step(Vector3(1.f, 1.f, 1.f)), Vector3(0.f));
}

} // namespace
} // namespace tv
