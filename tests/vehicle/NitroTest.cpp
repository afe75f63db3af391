#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/CarRig.h"
#include "vehicle/GasMotor.h"
#include "vehicle/NitroGauge.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

/// Stands in for the race HUD's nitro gauge, which the engine finds by the interface.
class GaugeStandIn : public Component, public NitroGauge {
public:
    using BaseType = Component;
    static const TypeInfo& StaticType() {
        static const TypeInfo info = TypeInfo::Make<GaugeStandIn, Component>("GaugeStandIn");
        return info;
    }
    const TypeInfo& GetType() const override { return StaticType(); }
    static void Reflect(TypeBuilder<GaugeStandIn>&) {}
    void SetNitroHeat(float v) override { value = v; }
    // Starts at a value the checks do not expect, so a later reading of 0 proves that the gauge
    // was written to.
    float value = -1.f;
};

constexpr int kStepsPerSecond = 50;

struct NitroCar : CarRig {
    explicit NitroCar(bool withGauge) {
        if (withGauge) gauge = &engine.CreateGameObject("Gauge").AddComponent<GaugeStandIn>();
        Run(5.5);
        // Full throttle with the button held. No step follows here, so a test's own first Run
        // begins the burn.
        Drive(1.f, 0.f, 0.f, 0.f, true);
    }
    Ref<GaugeStandIn> gauge;
};

TEST(Nitro, AFullTankBurnsForTwoAndAHalfSecondsAndRefillsInEight) {
    NitroCar car(false);
    car.Run(0.02);
    ASSERT_TRUE(car.motor->boosting);
    car.Run(2.4);
    EXPECT_GT(car.motor->boost, 0.f);
    car.Run(0.12);
    // 0.02 + 2.4 + 0.12 = 2.54 s of burning, just past the 2.5 s a full tank lasts; the check
    // before it stood at 2.42 s.
    EXPECT_FLOAT_EQ(car.motor->boost, 0.f);
    car.Drive(1.f, 0.f, 0.f, 0.f, false);
    car.Run(7.9);
    EXPECT_LT(car.motor->boost, 1.f);
    car.Run(0.2);
    EXPECT_FLOAT_EQ(car.motor->boost, 1.f);
}

TEST(Nitro, ZeroThrottleDoesNotFire) {
    NitroCar car(false);
    car.Drive(0.f, 0.f, 0.f, 0.f, true);
    car.Run(0.5);
    EXPECT_FALSE(car.motor->boosting);
    EXPECT_FLOAT_EQ(car.motor->boost, 1.f);
}

TEST(Nitro, ANewBurnNeedsTheButtonReleasedAndPressedAgain) {
    NitroCar car(false);
    car.Run(0.2);
    car.Drive(0.f, 0.f, 0.f, 0.f, true);
    car.Run(0.1);
    EXPECT_FALSE(car.motor->boosting);
    // Throttle returns while the button is still held, which must not relight the nitro; only the
    // release and press below do.
    car.Drive(1.f, 0.f, 0.f, 0.f, true);
    car.Run(0.1);
    EXPECT_FALSE(car.motor->boosting);
    car.Drive(1.f, 0.f, 0.f, 0.f, false);
    car.Run(0.04);
    car.Drive(1.f, 0.f, 0.f, 0.f, true);
    car.Run(0.04);
    EXPECT_TRUE(car.motor->boosting);
}

TEST(Nitro, HoldingAnEmptyTankOverheatsAndWrecksTheEngineTwoSecondsLater) {
    LogCapture log;
    NitroCar car(true);
    car.Run(2.6);
    EXPECT_GE(car.motor->_boostValue, 99.f);
    EXPECT_FLOAT_EQ(car.gauge->value, car.motor->_boostValue);
    EXPECT_TRUE(car.motor->isRun);
    EXPECT_FALSE(car.motor->destructed);
    car.Run(2.1);
    EXPECT_TRUE(car.motor->destructed);
    EXPECT_TRUE(log.contains("TestCar  -  IgrokMotor"));
    // While the engine is wrecked, throttle input is swallowed and reads back as 0.
    car.vp->SetAccel(1.f);
    EXPECT_FLOAT_EQ(car.vp->accelInput, 0.f);
    car.Run(3.1);
    EXPECT_FALSE(car.motor->destructed);
    EXPECT_FALSE(car.motor->isRun);
}

TEST(Nitro, ReleasingDuringTheWarningCancelsTheWreckOnceTheGaugeDrops) {
    NitroCar car(true);
    car.Run(2.6);
    ASSERT_TRUE(car.motor->isRun);
    car.Drive(1.f, 0.f, 0.f, 0.f, false);
    // Outlasts the two-second countdown, yet is short enough that a wreck, which lasts about three
    // seconds, would still show.
    car.Run(3.0);
    EXPECT_FALSE(car.motor->isRun);
    EXPECT_FALSE(car.motor->destructed);
    EXPECT_LT(car.motor->_boostValue, 99.f);
}

TEST(Nitro, AHitWrecksAtOnceAndTheGraceEndsSixSecondsLater) {
    NitroCar car(true);
    car.Drive(0.f, 0.f);
    car.motor->destructedByHit = true;
    car.Run(0.02);
    EXPECT_TRUE(car.motor->destructed);
    EXPECT_TRUE(car.motor->isDestructing);
    EXPECT_FALSE(car.motor->crashing);
    car.Run(3.1);
    EXPECT_FALSE(car.motor->destructed);
    // The wreck itself is over after 3.12 s, but the grace period runs on until about six seconds
    // after the hit.
    EXPECT_TRUE(car.motor->isDestructing);
    car.Run(3.0);
    EXPECT_FALSE(car.motor->isDestructing);
    EXPECT_TRUE(car.motor->crashing);
}

TEST(Nitro, ACarWithoutATankHasNoNitroAndNeverOverheats) {
    for (const float tank : {0.f, -1.f}) {
        NitroCar car(true);
        car.motor->maxBoost = tank;
        bool everBoosted = false, everWarned = false;
        // Checks after every 0.02 s step, 600 in all, so that even a one-step flicker is caught.
        for (int i = 0; i < 12 * kStepsPerSecond; ++i) {
            car.Run(0.02);
            everBoosted |= car.motor->boosting;
            everWarned |= car.motor->isRun || car.motor->destructed;
        }
        EXPECT_FALSE(everBoosted) << "tank " << tank;
        EXPECT_FALSE(everWarned) << "tank " << tank;
        EXPECT_FLOAT_EQ(car.motor->_boostValue, 0.f) << "tank " << tank;
        EXPECT_FLOAT_EQ(car.gauge->value, 0.f) << "tank " << tank;
    }
}

TEST(Nitro, AnAiEngineNeverPushesTheBody) {
    CarRigOptions o;
    o.tag = "Untagged";
    o.engineTag = "Untagged";
    // Builds a fresh rig per call, leaving the button as the only difference between the two
    // speeds.
    auto run = [&](bool boost) {
        CarRig rig(o);
        rig.Run(5.5);
        rig.Drive(1.f, 0.f, 0.f, 0.f, boost);
        rig.Run(1.0);
        return rig.body->velocity().z;
    };
    EXPECT_FLOAT_EQ(run(true), run(false));
}

} // namespace
} // namespace tv
