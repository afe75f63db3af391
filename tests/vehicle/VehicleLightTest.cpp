/*
 * Tests lamp logic from single rules up to a whole drive. The controller tests call StepBlinkers,
 * BrakeLit and SetLights directly; the lamp tests set on and halfOn, run one frame, and then look
 * at which Light is enabled and which material the renderer shows. The frame in between is needed,
 * since the flags take effect when the lamp updates. The last test reads rows of a telemetry run
 * and checks the brake and reverse signals in chosen time and speed windows.
 */
#include <gtest/gtest.h>

#include <memory>

#include "content/DriveTelemetry.h"
#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/LightController.h"
#include "vehicle/ShatterPart.h"
#include "vehicle/VehicleLight.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

TEST(LightController, BlinkersTurnOnAtOnceThenAlternateEachInterval) {
    Engine e;
    GameObject& car = e.CreateGameObject("Car");
    LightController& lc = car.AddComponent<LightController>();
    lc.blinkerInterval = 0.25f;  // frames of 0.125 s divide it exactly
    lc.StepBlinkers(0.125f);
    EXPECT_FALSE(lc.blinkerIntervalOn) << "nothing requested";
    lc.leftBlinkersOn = true;
    // On at once; the phase runs down to 0 and flips on the frame after.
    const bool expected[] = {true, true, true, false, false, false, true};
    // Each state lasts three calls: the one that flips it and two more that use up 0.25 s at 0.125
    // s each. Both values are exact in binary, so the countdown reaches 0 without rounding.
    for (bool want : expected) {
        lc.StepBlinkers(0.125f);
        EXPECT_EQ(lc.blinkerIntervalOn, want);
    }
    lc.leftBlinkersOn = false;
    lc.StepBlinkers(0.125f);
    EXPECT_FALSE(lc.blinkerIntervalOn);
    // With the phase back at 0, a new request lights up at once.
    EXPECT_EQ(lc.blinkerSwitchTime, 0.f);
}

TEST(LightController, BrakeLampsFollowTheCarsPedalLayout) {
    enum Layout { Plain, AccelIsBrake, BrakeIsReverse };
    struct Case {
        Layout layout;
        float accel, brake, burnout, lz;
        bool lit;
    };
    const Case cases[] = {
        {Plain, 0.f, 0.5f, 0.f, 10.f, true},
        {Plain, 0.f, 0.5f, 0.f, -10.f, true},
        {Plain, 1.f, 0.f, 0.f, 10.f, false},
        // throttle against the motion brakes, above 1 m/s only
        {AccelIsBrake, -1.f, 0.f, 0.f, 5.f, true},
        {AccelIsBrake, 1.f, 0.f, 0.f, -5.f, true},
        {AccelIsBrake, -1.f, 0.f, 0.f, 0.5f, false},
        {AccelIsBrake, 1.f, 0.f, 0.f, 5.f, false},
        {AccelIsBrake, 0.f, 1.f, 0.f, 5.f, false},
        // brake rolling forwards, throttle rolling backwards, or a burnout with the brake
        {BrakeIsReverse, 0.f, 1.f, 0.f, 5.f, true},
        {BrakeIsReverse, 0.f, 1.f, 0.f, 0.5f, false},
        {BrakeIsReverse, 0.f, 1.f, 0.f, -5.f, false},
        {BrakeIsReverse, 1.f, 0.f, 0.f, -5.f, true},
        {BrakeIsReverse, 1.f, 0.f, 0.f, -0.5f, false},
        {BrakeIsReverse, 1.f, 1.f, 0.5f, 0.f, true},
    };
    Engine e;
    VehicleParent& vp = e.CreateGameObject("Car").AddComponent<VehicleParent>();
    // One VehicleParent serves all rows, so each row writes all five fields and nothing carries
    // over from the one before. The same pedal reads differently by layout: brake 1 at 5 m/s
    // lights the lamps with BrakeIsReverse but not with AccelIsBrake.
    for (const Case& c : cases) {
        vp.accelAxisIsBrake = c.layout == AccelIsBrake;
        vp.brakeIsReverse = c.layout == BrakeIsReverse;
        vp.accelInput = c.accel;
        vp.brakeInput = c.brake;
        vp.burnout = c.burnout;
        EXPECT_EQ(LightController::BrakeLit(vp, c.lz), c.lit)
            << "layout " << c.layout << " accel " << c.accel << " brake " << c.brake << " lz " << c.lz;
    }
}

TEST(LightController, SetLightsFullAndHalf) {
    Engine e;
    e.CreateGameObject("A").AddComponent<VehicleLight>();
    e.CreateGameObject("B").AddComponent<VehicleLight>();
    const std::vector<Ref<VehicleLight>> lamps = e.FindObjectsOfType<VehicleLight>();
    ASSERT_EQ(lamps.size(), 2u);
    // Three arguments set both flags, two only the main one, so after this pair of calls the lamps
    // are off yet still half on.
    LightController::SetLights(lamps, true, true);
    LightController::SetLights(lamps, false);
    for (const auto& l : lamps) {
        EXPECT_FALSE(l->on);
        EXPECT_TRUE(l->halfOn) << "the one-condition form leaves the half look alone";
    }
    LightController::SetLights(lamps, true, false);
    EXPECT_TRUE(lamps[0]->on);
    EXPECT_FALSE(lamps[1]->halfOn);
}

/// Two headlamps sharing one light source, each with its own as well.
struct LampPair {
    Engine e;
    // Plain pointers into objects created in e, good only while it lives.
    VehicleLight* lamp[2];
    ShatterPart* glass[2];
    Light* own[2];
    Light* shared;
    std::shared_ptr<Material> unlit = std::make_shared<Material>("lamp", Color{0.8f, 0.8f, 0.7f, 1.f});

    LampPair() {
        shared = &e.CreateGameObject("Beam").AddComponent<Light>();
        for (int i = 0; i < 2; ++i) {
            GameObject& go = e.CreateGameObject(i ? "Head R" : "Head L");
            go.AddComponent<MeshRenderer>().SetMaterial(unlit);
            glass[i] = &go.AddComponent<ShatterPart>();
            own[i] = &go.AddComponent<Light>();
            lamp[i] = &go.AddComponent<VehicleLight>();
        }
        // A second loop, because each lamp's sharer is the other one (1 - i) and both have to
        // exist first.
        for (int i = 0; i < 2; ++i) {
            lamp[i]->targetLight = own[i]->gameObject().GetComponent<Light>();
            lamp[i]->sharedLight = shared->gameObject().GetComponent<Light>();
            lamp[i]->sharer = lamp[1 - i]->gameObject().GetComponent<VehicleLight>();
        }
    }
    void Frame() { e.RunFrame(1.0 / 60.0); }
    Material* Look(int i) { return lamp[i]->gameObject().GetComponent<MeshRenderer>()->material().get(); }
};

TEST(VehicleLight, APairUsesItsSharedLightOnlyWhileBothAreLitAndWhole) {
    LampPair p;
    p.lamp[0]->on = p.lamp[1]->on = true;
    p.Frame();
    EXPECT_TRUE(p.shared->enabled());
    EXPECT_FALSE(p.own[0]->enabled());
    EXPECT_FALSE(p.own[1]->enabled());
    EXPECT_GT(p.Look(0)->emission.r, 0.f) << "lit look glows";

    p.lamp[1]->on = false;
    p.Frame();
    EXPECT_FALSE(p.shared->enabled()) << "the sharer is off";
    EXPECT_TRUE(p.own[0]->enabled());
    EXPECT_FALSE(p.own[1]->enabled());
    EXPECT_EQ(p.Look(1), p.unlit.get());

    p.lamp[1]->on = true;
    // Still on, but broken: that is enough to end sharing, and its own light must not step in.
    p.glass[1]->Shatter();
    p.Frame();
    EXPECT_FALSE(p.shared->enabled()) << "either shattered";
    EXPECT_TRUE(p.own[0]->enabled());
    EXPECT_FALSE(p.own[1]->enabled()) << "a shattered lamp stays dark";
}

TEST(VehicleLight, HalfOnIsTheLookWithoutTheLightAndABrokenLampShowsItsBrokenLook) {
    LampPair p;
    p.lamp[0]->halfOn = true;
    p.Frame();
    EXPECT_NE(p.Look(0), p.unlit.get());
    EXPECT_FALSE(p.shared->enabled());
    EXPECT_FALSE(p.own[0]->enabled()) << "half on switches no light source";

    auto broken = std::make_shared<Material>("cracked");
    p.glass[0]->brokenMaterial = broken;
    p.glass[0]->Shatter();
    p.lamp[0]->on = true;
    p.Frame();
    EXPECT_EQ(p.Look(0), broken.get());
    // on is still true, so restoring the glass is enough to bring the lit look back by the next
    // frame.
    p.glass[0]->Restore();
    p.Frame();
    EXPECT_GT(p.Look(0)->emission.r, 0.f) << "repaired, it lights again";
}

TEST(VehicleLight, ALampWithoutASharedLightNeverSwitchesItsOwn) {
    Engine e;
    GameObject& go = e.CreateGameObject("Brake");
    Light& own = go.AddComponent<Light>();
    VehicleLight& l = go.AddComponent<VehicleLight>();
    l.targetLight = go.GetComponent<Light>();
    // Off beforehand, so finding it on after the frame would show that the lamp enabled it.
    // targetLight is set but sharedLight is not, and l.on alone must not switch it.
    own.SetEnabled(false);
    l.on = true;
    e.RunFrame(1.0 / 60.0);
    EXPECT_FALSE(own.enabled());
}

// Brake-as-reverse on the truck: brake from speed, reverse from rest under the brake, then
// throttle while backing.
TEST(LightController, TheTrucksLampsOverABrakeAndReverseRun) {
    const DriveTelemetry d("brake-reverse", "TrophyTruck", 18.0);
    int brakingForward = 0, backingOnBrake = 0, throttleBacking = 0;
    for (std::size_t r : d.Rows(8.1)) {
        const double t = d.At(r, "t"), vz = d.At(r, "vz");
        const bool brake = d.At(r, "brake_lit") == 1.0, reverse = d.At(r, "reverse_lit") == 1.0;
        // Speeds within 1.2 m/s of rest are skipped, which keeps the rows clear of the 1 m/s limit
        // where the brake lamps change.
        if (t < 16.0 && vz > 1.2) {
            EXPECT_TRUE(brake) << "braking forwards at t " << t;
            ++brakingForward;
        }
        if (t > 12.0 && t < 16.0 && vz < -1.2) {
            EXPECT_TRUE(reverse) << "t " << t;
            EXPECT_FALSE(brake) << "backing under the brake at t " << t;
            ++backingOnBrake;
        }
        // Starts 0.1 s after the earlier windows end at 16.0, leaving out the rows around the
        // change of pedal.
        if (t > 16.1 && vz < -1.2) {
            EXPECT_TRUE(brake) << "throttle while backing at t " << t;
            ++throttleBacking;
        }
        EXPECT_EQ(d.At(r, "blink_on"), 0.0);
    }
    // Without these counts the test would also pass if no row fell into a window.
    EXPECT_GT(brakingForward, 20);
    EXPECT_GT(backingOnBrake, 20);
    EXPECT_GT(throttleBacking, 5);
}

} // namespace
} // namespace tv
