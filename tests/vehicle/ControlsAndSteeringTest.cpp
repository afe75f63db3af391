/*
 * Checks how driver input travels from the VehicleParent setters to the wheels, and how presets
 * switch steering features on and off. A CarRig is run for some simulated time, then fed inputs,
 * and the result is read back from the vehicle, the steering control or the suspensions. The speed
 * test first switches off the components that would overwrite its hand-set state. The rotation
 * tests rebuild the expected wheel angles on a probe object and demand exact equality. PresetCar
 * adds a toggle and a preset list to the same rig.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/CarRig.h"
#include "vehicle/PropertyToggleSetter.h"
#include "vehicle/SteeringControl.h"
#include "vehicle/Suspension.h"
#include "vehicle/SuspensionPropertyToggle.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {
namespace {

TEST(Controls, ParkedHandbrakeStaysLatchedWhenReleased) {
    CarRig rig;
    rig.Run(6.0);
    VehicleParent& v = *rig.vp;
    v.holdEbrakePark = true;
    v.SetEbrake(0.3f);
    EXPECT_FLOAT_EQ(v.ebrakeInput, 1.f);
    v.SetEbrake(0.f);
    EXPECT_FLOAT_EQ(v.ebrakeInput, 1.f);
    v.holdEbrakePark = false;
    v.SetEbrake(0.f);
    EXPECT_FLOAT_EQ(v.ebrakeInput, 0.f);
}

TEST(Controls, SettersClampTheirInputs) {
    CarRig rig;
    rig.Run(5.5);
    VehicleParent& v = *rig.vp;
    v.SetAccel(3.f);
    v.SetSteer(-7.f);
    v.SetEbrake(-1.f);
    v.SetBrake(2.f);
    EXPECT_FLOAT_EQ(v.accelInput, 1.f);
    EXPECT_FLOAT_EQ(v.steerInput, -1.f);
    EXPECT_FLOAT_EQ(v.ebrakeInput, 0.f);
    EXPECT_FLOAT_EQ(v.brakeInput, 1.f);
    // With the throttle axis doubling as the brake, a negative throttle sets the brake by its
    // size: -0.6 gives 0.6, although the last call asks for a brake of 0.
    v.accelAxisIsBrake = true;
    v.SetAccel(-0.6f);
    v.SetBrake(0.f);
    EXPECT_FLOAT_EQ(v.brakeInput, 0.6f);
}

// A driver hands over only what it owns: the AI's pedals leave the air control and the
// nitro as another driver set them, and what it hands goes through the same clamps.
TEST(Controls, ADriversInputReachesOnlyTheChannelsItSetsThroughTheSetters) {
    CarRig rig;
    rig.Run(5.5);
    rig.driving = false;
    VehicleParent& v = *rig.vp;
    DriverInput air;
    air.channels = DriverInput::kAirControl | DriverInput::kBoost;
    air.pitch = 0.5f;
    air.yaw = -3.f;
    air.roll = 0.25f;
    air.boost = true;
    v.Drive(air);
    DriverInput pedals;
    pedals.channels = DriverInput::kPedals;
    pedals.accel = 3.f;
    pedals.brake = 0.5f;
    pedals.steer = -7.f;
    pedals.ebrake = 2.f;
    pedals.pitch = 1.f;  // not its channel
    v.Drive(pedals);
    EXPECT_FLOAT_EQ(v.accelInput, 1.f);
    EXPECT_FLOAT_EQ(v.brakeInput, 0.5f);
    EXPECT_FLOAT_EQ(v.steerInput, -1.f);
    EXPECT_FLOAT_EQ(v.ebrakeInput, 1.f);
    EXPECT_FLOAT_EQ(v.pitchInput, 0.5f);
    EXPECT_FLOAT_EQ(v.yawInput, -1.f);
    EXPECT_FLOAT_EQ(v.rollInput, 0.25f);
    EXPECT_TRUE(v.boostButton);
    DriverInput shift;
    shift.channels = DriverInput::kUpshiftPress | DriverInput::kDownshiftPress;
    shift.upshiftPress = true;
    v.Drive(shift);
    EXPECT_TRUE(v.upshiftPressed);
    EXPECT_FALSE(v.downshiftPressed);
}

TEST(Controls, ThrottleOfExactlyHalfLeavesTheDragAlone) {
    CarRig rig;
    rig.Run(5.5);
    rig.body->drag = 1.234f;
    rig.vp->accelInput = 0.5f;
    rig.vp->brakeInput = 0.5f;
    rig.engine.RunFrame(0.02);
    EXPECT_FLOAT_EQ(rig.body->drag, 1.234f);
}

TEST(Controls, ThreeGroundNormalsAverageAsPairwiseNormalisedSums) {
    CarRig rig;
    rig.Run(1.0);
    for (auto& w : rig.wheels) w->SetEnabled(false);
    const Vector3 a = math::Normalized(Vector3(1.f, 1.f, 0.f));
    const Vector3 b = Vector3(0.f, 1.f, 0.f);
    const Vector3 c = math::Normalized(Vector3(0.f, 1.f, 1.f));
    const Vector3 normals[3] = {a, b, c};
    for (int i = 0; i < 4; ++i) {
        rig.wheels[i]->grounded = i < 3;
        if (i < 3) rig.wheels[i]->contactPoint.normal = normals[i];
    }
    rig.vp->GetGroundedWheels();
    // The result depends on wheel order: the first two normals give about (0.38, 0.92, 0), and
    // adding c gives about (0.21, 0.90, 0.39). A plain sum of the three would give (0.27, 0.92,
    // 0.27), so the last normal weighs more.
    const Vector3 expected = math::Normalized(math::Normalized(a + b) + c);
    EXPECT_EQ(rig.vp->groundedWheels, 3);
    EXPECT_NEAR(math::Distance(rig.vp->wheelNormalAverage, expected), 0.f, 1e-6f);
}

TEST(WheelCheckGroups, ASingleGroupNeverCastsAndCarriesItsContactForward) {
    CarRig rig;
    rig.Run(6.0);
    // The wheels already stand on the road when the group is added, so there is a contact to
    // carry. With one group holding the four wheels, grounded must survive without a new cast.
    rig.vp->wheelGroups.push_back(WheelCheckGroup{{rig.wheels[0], rig.wheels[1], rig.wheels[2], rig.wheels[3]}, {}});
    rig.vp->wheelLoopDone = true;
    rig.Run(0.1);
    for (auto& w : rig.wheels) {
        EXPECT_FALSE(w->getContact);
        EXPECT_TRUE(w->grounded);
    }
}

TEST(Steering, FullLockGivesTheRangeLessTwentyDegrees) {
    CarRig rig;
    rig.Run(5.5);
    rig.Drive(0.f, 0.f, 1.f);
    rig.Run(1.0);
    EXPECT_NEAR(rig.sus[0]->steerDegrees, 15.f, 0.01f);
    rig.Drive(0.f, 0.f, -1.f);
    rig.Run(1.0);
    EXPECT_NEAR(rig.sus[0]->steerDegrees, -15.f, 0.01f);
    EXPECT_NEAR(rig.sus[0]->steerAngle, -1.f, 0.01f);
    EXPECT_FLOAT_EQ(rig.sus[2]->steerAngle, 0.f);
}

TEST(Steering, ReturnsToCentreSevenTimesFasterThanItTurnsIn) {
    CarRig rig;
    rig.steering->steerRate = 0.01f;
    rig.Run(5.5);
    rig.Drive(0.f, 0.f, 1.f);
    rig.Run(0.02);
    const float turnIn = rig.sus[0]->steerAngle;
    EXPECT_NEAR(turnIn, 0.02f, 1e-4f);
    rig.Run(1.0);
    const float before = rig.sus[0]->steerAngle;
    rig.Drive(0.f, 0.f, 0.f);
    rig.Run(0.02);
    // The way back in 0.02 s is 0.14 of the held angle, seven times the 0.02 of the turn in: an
    // angle of 1 would fall to 0.86.
    EXPECT_NEAR(before - rig.sus[0]->steerAngle, before * 0.14f, 1e-4f);
}

// A wheel writes its steering and camber angles only when they would change its rotation.
// Whatever else turned the wheel in between, each frame must leave exactly the rotation of
// those angles: steered or not, steering or held, front or rear.
TEST(Steering, EachFrameLeavesTheWheelAtItsSteeringRotationAfterAnOutsideTurn) {
    struct Case {
        int wheel;
        float steer;
    };
    for (const Case c : {Case{2, 0.f}, Case{0, 0.f}, Case{1, 1.f}, Case{0, -0.4f}}) {
        CarRig rig;
        rig.Run(5.5);
        rig.Drive(0.3f, 0.f, c.steer);
        rig.Run(0.5);
        Transform& wheel = rig.wheels[c.wheel]->transform();
        // The probe turns the expected angles into a quaternion through the transform's own
        // setter, so the parts can be compared with == and no tolerance.
        Transform& probe = rig.engine.CreateGameObject("Probe").transform();
        for (int frame = 0; frame < 6; ++frame) {
            // Odd frames start with the wheel knocked out of place, even ones with it as the last
            // frame left it, so both the need to write and the chance to skip come up.
            if (frame % 2 == 1) wheel.SetLocalEulerAngles(Vector3(7.f, 33.f, -4.f));
            rig.engine.RunFrame(0.02);
            const Suspension& s = *rig.sus[c.wheel];
            // The Ackermann share is added where the side factor matches the sign of the steering
            // and taken off otherwise. With a share of 0.1 and 15 degrees, the two sides would
            // stand at 16.5 and 13.5 before toe.
            const float a = math::Sign(s.steerAngle) == s.flippedSideFactor ? s.ackermannFactor : -s.ackermannFactor;
            probe.SetLocalEulerAngles(Vector3(s.camberAngle + s.flippedSideFactor * s.steerAngle * s.casterAngle,
                                              (1.f + a) * s.steerDegrees - s.flippedSideFactor * s.toeAngle, 0.f));
            const Quaternion want = probe.localRotation();
            const Quaternion got = wheel.localRotation();
            EXPECT_TRUE(got.w == want.w && got.x == want.x && got.y == want.y && got.z == want.z)
                << "wheel " << c.wheel << ", steer " << c.steer << ", frame " << frame;
        }
    }
}

// The wheel keeps the rotation of angles it has already turned into one; after a long hold
// a steering move must still reach the wheel in the very frame the angles change.
TEST(Steering, AFrontWheelFollowsASteeringMoveAfterAHold) {
    CarRig rig;
    rig.Run(5.5);
    rig.Drive(0.3f, 0.f, 0.f);
    rig.Run(0.5);
    Transform& wheel = rig.wheels[0]->transform();
    Transform& probe = rig.engine.CreateGameObject("Probe").transform();
    for (int frame = 0; frame < 8; ++frame) {
        if (frame == 3) rig.Drive(0.3f, 0.f, 0.7f);
        rig.engine.RunFrame(0.02);
        const Suspension& s = *rig.sus[0];
        const float a = math::Sign(s.steerAngle) == s.flippedSideFactor ? s.ackermannFactor : -s.ackermannFactor;
        probe.SetLocalEulerAngles(Vector3(s.camberAngle + s.flippedSideFactor * s.steerAngle * s.casterAngle,
                                          (1.f + a) * s.steerDegrees - s.flippedSideFactor * s.toeAngle, 0.f));
        const Quaternion want = probe.localRotation();
        const Quaternion got = wheel.localRotation();
        EXPECT_TRUE(got.w == want.w && got.x == want.x && got.y == want.y && got.z == want.z) << "frame " << frame;
        // From frame 4 on the steering must really have moved, or the comparison would pass on a
        // wheel that still points ahead.
        if (frame >= 4) {
            EXPECT_NE(s.steerAngle, 0.f) << "frame " << frame;
        }
    }
}

TEST(Steering, WeakensWithSpeedAndSteersAtAQuarterRateInTheAir) {
    CarRig rig;
    rig.Run(5.5);
    rig.steering->steerRate = 0.01f;
    // The vehicle is switched off so that it cannot replace the speed and input set by hand below;
    // the wheels follow for the same reason, so grounded stays false.
    rig.vp->SetEnabled(false);
    rig.vp->localVelocity = Vector3(0.f, 0.f, 30.f);
    rig.vp->steerInput = 1.f;
    for (auto& w : rig.wheels) w->SetEnabled(false);
    for (auto& w : rig.wheels) w->grounded = false;
    rig.sus[0]->steerAngle = 0.f;
    rig.engine.RunFrame(0.02);
    EXPECT_NEAR(rig.steering->steerAmount, 0.1f, 1e-5f);
    // The step is the rate of 0.01 times a quarter, 0.0025. The amount aimed at, 0.1, does not
    // enter it.
    EXPECT_NEAR(rig.steering->newSteerAmount, 0.0025f, 1e-7f);
}

// A car with one toggle, for steerEnable on suspension 0, and a setter with the given number of
// presets. The base rig is built first, so its suspensions and steering exist when the constructor
// wires them up.
struct PresetCar : CarRig {
    PresetCar(int presetCount) {
        GameObject& fl = rig().sus[0]->gameObject();
        toggle = &fl.AddComponent<SuspensionPropertyToggle>();
        toggle->properties = {SuspensionToggledProperty{SuspensionToggledProperty::Properties::steerEnable, true}};
        setter = &car->AddComponent<PropertyToggleSetter>();
        setter->steerer = steering;
        setter->suspensionProperties = {toggle};
        // Preset 1 is the one that lifts the steering limit and preset 2 the one that switches
        // steerEnable off, so the tests can tell from the car which preset was applied.
        for (int i = 0; i < presetCount; ++i)
            setter->presets.push_back(PropertyTogglePreset{i != 1, false, {IndividualPreset{{i != 2}}}});
        Run(0.02);
    }
    CarRig& rig() { return *this; }
    Ref<SuspensionPropertyToggle> toggle;
    Ref<PropertyToggleSetter> setter;
};

TEST(Presets, ChangePresetWrapsAroundThePresetCount) {
    PresetCar car(3);
    car.setter->ChangePreset(2);
    EXPECT_EQ(car.setter->currentPreset, 2);
    EXPECT_FALSE(car.sus[0]->steerEnabled);
    car.setter->ChangePreset(car.setter->currentPreset + 1);
    EXPECT_EQ(car.setter->currentPreset, 0);
    EXPECT_TRUE(car.sus[0]->steerEnabled);
    car.setter->ChangePreset(4);
    EXPECT_EQ(car.setter->currentPreset, 1);
    EXPECT_FALSE(car.steering->limitSteer);
}

TEST(Presets, AnEmptyPresetListIsReportedAndChangesNothing) {
    // Capture starts before the car is built, so messages from its set-up are kept too. The empty
    // list must be caught before wrapping, as a remainder by zero is undefined.
    LogCapture log;
    PresetCar car(0);
    car.setter->ChangePreset(1);
    EXPECT_EQ(car.setter->currentPreset, 0);
    EXPECT_TRUE(log.contains("no presets"));
}

TEST(Presets, ToggleIndicesPastTheLastAreIgnored) {
    PresetCar car(1);
    car.toggle->ToggleProperty(5);
    car.toggle->SetProperty(1, false);
    EXPECT_TRUE(car.toggle->properties[0].toggled);
    // A valid toggle reaches the suspension within the call, without a frame in between.
    car.toggle->ToggleProperty(0);
    EXPECT_FALSE(car.sus[0]->steerEnabled);
}

} // namespace
} // namespace tv
