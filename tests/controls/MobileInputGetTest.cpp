#include "controls/MobileInputGet.h"

#include <gtest/gtest.h>

#include "controls/MobileInput.h"
#include "platform/input/Input.h"
#include "vehicle/CarRig.h"
#include "vehicle/GasMotor.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

/// The test car with the scene's wish collector and the car's relay; one physics step per
/// frame, so each frame's tilt reading is a fresh step.
struct RelayRig {
    CarRig rig;
    MobileInput* wish = nullptr;
    MobileInputGet* relay = nullptr;
    Input& input = Input::Of(rig.engine);

    RelayRig() {
        wish = &rig.engine.CreateGameObject("MobileInput").AddComponent<MobileInput>();
        relay = &rig.car->AddComponent<MobileInputGet>();
    }
    /// One frame (one physics step) with this tilt reading, in g.
    void Step(const Vector3& tilt = Vector3(0.f)) {
        input.BeginFrame();
        input.FeedAcceleration(tilt);
        rig.engine.RunFrame(0.02);
    }
};

TEST(MobileInputGet, TakesTheCarsOwnEngineAndTheScenesWishes) {
    RelayRig r;
    r.input.SetAccelerometerAvailable(true);
    r.Step();
    EXPECT_EQ(r.relay->vp.get(), r.rig.vp.get());
    EXPECT_EQ(r.relay->setter.get(), r.wish);
    EXPECT_EQ(r.relay->MotorSetter.get(), r.rig.motor.get());
}

TEST(MobileInputGet, TiltSteersWithALeadTermOnASuddenChange) {
    RelayRig r;
    r.input.SetAccelerometerAvailable(true);
    // The history starts at zero, so the first step sees the whole tilt as change.
    r.Step({0.02f, 0.f, 0.f});
    EXPECT_NEAR(r.rig.vp->steerInput, 0.02f + 0.02f * 10.f, 1e-5f);
    // Held still at a tilt: steer = steerFactor x a.x.
    r.Step({0.1f, 0.f, 0.f});
    r.Step({0.1f, 0.f, 0.f});
    EXPECT_NEAR(r.rig.vp->steerInput, 0.1f, 1e-5f);
    // A sudden 0.05 g change adds 0.5 for that step only.
    r.Step({0.15f, 0.f, 0.f});
    EXPECT_NEAR(r.relay->accelerationDelta.x, 0.05f, 1e-5f);
    EXPECT_NEAR(r.rig.vp->steerInput, 0.15f + 0.5f, 1e-5f);
    r.Step({0.15f, 0.f, 0.f});
    EXPECT_NEAR(r.rig.vp->steerInput, 0.15f, 1e-5f);
    // Pitch and yaw follow the tilt too.
    r.Step({0.3f, 0.f, -0.4f});
    EXPECT_NEAR(r.rig.vp->yawInput, 0.3f, 1e-5f);
    EXPECT_NEAR(r.rig.vp->pitchInput, 0.4f, 1e-5f);
}

TEST(MobileInputGet, WithTiltOnTheSteeringWishDoesNotReachTheCar) {
    RelayRig r;
    r.input.SetAccelerometerAvailable(true);
    r.wish->SetSteer(1.f);
    r.Step();
    r.Step();
    EXPECT_EQ(r.rig.vp->steerInput, 0.f);

    r.relay->useAccelerometer = false;
    r.Step({0.5f, 0.f, 0.f});
    EXPECT_EQ(r.rig.vp->steerInput, 1.f);
}

TEST(MobileInputGet, RelaysPedalsAndClampsAnUnclampedSteeringWish) {
    RelayRig r;
    r.relay->useAccelerometer = false;
    r.wish->accel = 0.7f;
    r.wish->brake = 0.2f;
    r.wish->ebrake = 1.f;
    r.wish->steer = -3.f;  // as a gamepad handler may store it
    r.Step();
    EXPECT_FLOAT_EQ(r.rig.vp->accelInput, 0.7f);
    EXPECT_FLOAT_EQ(r.rig.vp->brakeInput, 0.2f);
    EXPECT_FLOAT_EQ(r.rig.vp->ebrakeInput, 1.f);
    EXPECT_FLOAT_EQ(r.rig.vp->steerInput, -1.f);
}

TEST(MobileInputGet, BoostReachesTheCarOnlyWhileItMayBoost) {
    RelayRig r;
    r.relay->useAccelerometer = false;
    r.Step();
    r.rig.vp->canUseBoost = false;
    r.wish->SetBoost(true);
    r.Step();
    EXPECT_FALSE(r.rig.vp->boostButton);

    r.rig.vp->canUseBoost = true;
    r.Step();
    EXPECT_TRUE(r.rig.vp->boostButton);
    // Once the car may no longer boost, the last stored button stays as it was.
    r.rig.vp->canUseBoost = false;
    r.wish->SetBoost(false);
    r.Step();
    EXPECT_TRUE(r.rig.vp->boostButton);
}

TEST(MobileInputGet, WithoutAWishCollectorTheCarKeepsItsInputs) {
    CarRig rig;
    auto& relay = rig.car->AddComponent<MobileInputGet>();
    rig.vp->accelInput = 0.4f;
    rig.Run(0.1);
    EXPECT_FALSE(relay.setter);
    EXPECT_FLOAT_EQ(rig.vp->accelInput, 0.4f);
}

} // namespace
} // namespace tv
