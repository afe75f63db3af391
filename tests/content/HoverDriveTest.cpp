/*
 * Checks the hover car from settling to parking, partly from recorded drives and partly by
 * stepping a live scene. The recorded tests walk telemetry rows, read columns by name and judge
 * each time window separately. The others build a HoverScene, let it run 3 s so the car floats at
 * rest, then change fields on the car, its pads or its motor. Where a result must depend on
 * exactly the inputs just set, they call FixedUpdate directly instead of running a frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DriveTelemetry.h"
#include "content/ContentOptions.h"
#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/HoverMotor.h"
#include "vehicle/HoverSteer.h"
#include "vehicle/HoverWheel.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

TEST(HoverCar, FloatsSettledAcceleratesToNearItsTopSpeedSteersBrakesAndParksStill) {
    DriveTelemetry run("hover", "Hover", 61.0);
    const auto rows = run.Rows(0.0);
    ASSERT_GT(rows.size(), 3000u);
    // The reference height is read just before the throttle window opens at 8 s; the loop then
    // holds the rows from 2 s to 8 s within 1 cm of it.
    const double settled = run.At(run.Rows(7.9).front(), "hover_height");
    EXPECT_GT(settled, 0.4) << "40..70 % of its 1 m hover height";
    EXPECT_LT(settled, 0.7);
    double t100 = -1.0, top = 0.0, yawRate = 0.0;
    for (std::size_t r : rows) {
        const double t = run.At(r, "t");
        if (t >= 2.0 && t < 8.0) {
            EXPECT_NEAR(run.At(r, "hover_height"), settled, 0.01) << "at " << t << " s";
        }
        // t100 stays at -1 until the first row at 100 km/h and then keeps the time since 8 s, so
        // reaching it at 14.5 s gives 6.5. A car that never gets there fails the lower bound of 4.
        if (t >= 8.0 && t100 < 0.0 && run.At(r, "speed_kmh") >= 100.0) t100 = t - 8.0;
        if (t < 40.0) top = std::max(top, run.At(r, "speed_kmh"));
        // The maximum is signed and starts at 0, so a turn the other way would leave it at 0 and
        // fail.
        if (t >= 46.0 && t < 53.0) yawRate = std::max(yawRate, run.At(r, "lav_y"));
        if (t >= 6.0) {
            EXPECT_EQ(run.At(r, "angular_drag"), 2.0) << "it lists no wheels: never both front wheels down";
        }
    }
    EXPECT_GE(t100, 4.0);
    EXPECT_LE(t100, 9.0);
    // 50 m/s is 180 km/h, so the car must pass 153 km/h.
    EXPECT_GT(top, 180.0 * 0.85) << "within 15 % of the force curve's 50 m/s";
    EXPECT_GT(yawRate, 0.3) << "full steering turns it";
    const std::size_t parked = run.Rows(56.0).front(), last = rows.back();
    EXPECT_LT(std::hypot(run.At(last, "x") - run.At(parked, "x"), run.At(last, "z") - run.At(parked, "z")), 0.01);
    EXPECT_LT(std::fabs(run.At(last, "lav_y")), 0.001);
}

// Free ride in the city takes the hover car too: it settles on the street at its height and
// runs up the avenue.
TEST(HoverCar, InFreeRideItFloatsOnTheStreetAndRunsUpTheAvenue) {
    DriveTelemetry run("hover", "Hover", 22.0, {}, "FreeRide");
    const auto rows = run.Rows(2.0);
    ASSERT_FALSE(rows.empty());
    const double settled = run.At(rows.front(), "hover_height");
    EXPECT_GT(settled, 0.4);
    EXPECT_LT(settled, 0.7);
    double top = 0.0;
    for (std::size_t r : rows) {
        const double t = run.At(r, "t");
        if (t < 8.0) {
            EXPECT_NEAR(run.At(r, "hover_height"), settled, 0.01) << "at " << t << " s";
        }
        // A cosine of 0.99 allows about 8 degrees of tilt.
        EXPECT_GT(run.At(r, "up_dot"), 0.99) << "at " << t << " s";
        EXPECT_EQ(run.At(r, "grounded_wheels"), 4) << "all pads down at " << t << " s";
        top = std::max(top, run.At(r, "speed_kmh"));
    }
    EXPECT_GT(top, 100.0);
}

/// The proving ground with the hover car, after the start hold.
struct HoverScene {
    Engine engine;
    Ref<VehicleParent> car;
    Ref<HoverMotor> motor;
    std::vector<Ref<HoverWheel>> pads;
    HoverScene() {
        ContentOptions o;
        o.car = "Hover";
        SceneCatalog::RegisterAll(engine, o);
        engine.LoadScene("ProvingGround");
        // Without a tagged car the refs stay null and pads stays empty, so tests assert the car
        // before they use it.
        if (GameObject* p = engine.FindWithTag("Igrok")) car = p->GetComponent<VehicleParent>();
        if (car) {
            pads = car->hoverWheels;
            motor = RefCast<HoverMotor>(car->engine);
        }
    }
    // Advances from the current time, not from zero. The 1e-9 keeps rounding in the summed time
    // from adding a frame: 0.1 s is five frames of 0.02 s.
    void Run(double seconds) {
        const double end = engine.time().time + seconds;
        while (engine.time().time < end - 1e-9) engine.RunFrame(0.02);
    }
};

TEST(HoverCar, WithoutIgnitionOrAtHealthZeroItSinksButThePadsKeepLooking) {
    for (int c = 0; c < 2; ++c) {
        // Each case gets a new scene, so the dead ignition of the first cannot affect the second.
        HoverScene s;
        ASSERT_TRUE(s.car && s.motor && s.pads.size() == 4);
        s.Run(3.0);
        if (c == 0) s.motor->ignition = false;
        else s.motor->health = 0.f;
        s.Run(3.0);
        SCOPED_TRACE(c == 0 ? "no ignition" : "health 0");
        EXPECT_EQ(s.car->groundedWheels, 4);
        for (const auto& p : s.pads) {
            EXPECT_FALSE(p->doFloat);
            EXPECT_LT(p->contactPoint.distance, 0.3f) << "down on its body";
        }
    }
}

TEST(HoverCar, APadLooksThroughTheCarsOwnCollidersToTheGround) {
    HoverScene s;
    ASSERT_TRUE(s.car);
    s.Run(3.0);
    const float before = s.pads[0]->contactPoint.distance;
    // A skid plate of the car's own, right under the front-left pad.
    GameObject& plate = s.engine.CreateGameObject("Skid Plate", &s.car->transform());
    // The plate hangs 0.3 m below the pad, so a cast that stopped on it would report a shorter
    // distance than before.
    plate.transform().SetLocalPosition(s.pads[0]->transform().localPosition() - Vector3(0.f, 0.3f, 0.f));
    plate.AddComponent<BoxCollider>().SetSize(Vector3(0.4f, 0.05f, 0.4f));
    s.Run(0.1);
    EXPECT_NEAR(s.pads[0]->contactPoint.distance, before, 0.02f);
    // Pad 1 has no plate under it and serves as the undisturbed reference.
    EXPECT_NEAR(s.pads[0]->contactPoint.distance, s.pads[1]->contactPoint.distance, 0.02f);
}

TEST(HoverCar, APadComesOffOnceAndGoesBackOnceAndTheMotorsTargetsFollowTheBoost) {
    HoverScene s;
    ASSERT_TRUE(s.car);
    s.Run(3.0);
    Rigidbody& body = *s.car->rb;
    const float mass = body.mass();
    s.pads[0]->Detach();
    // The repeated call must change nothing: taking the pad's 0.05 off the mass twice would miss
    // the tolerance by far.
    s.pads[0]->Detach();
    EXPECT_FALSE(s.pads[0]->connected);
    EXPECT_NEAR(body.mass(), mass - 0.05f, 1e-4f);
    s.pads[0]->Reattach();
    s.pads[0]->Reattach();
    EXPECT_TRUE(s.pads[0]->connected);
    EXPECT_NEAR(body.mass(), mass, 1e-4f);

    s.car->accelInput = 1.f;
    s.motor->FixedUpdate();
    EXPECT_FLOAT_EQ(s.pads[1]->targetSpeed, 50.f) << "full throttle asks for the curve's last key";
    s.car->boostButton = true;  // held with the throttle: the nitro burns
    s.motor->boostReleased = true;
    s.motor->FixedUpdate();
    ASSERT_TRUE(s.motor->boosting);
    // No frame has run since, so the speed is the one the motor just used. A curve value of 0.2
    // would raise the target from 50 to 60.
    const float b = s.motor->boostPowerCurve.Evaluate(std::fabs(s.car->localVelocity.z));
    EXPECT_FLOAT_EQ(s.pads[1]->targetSpeed, 50.f * (1.f + b));
    EXPECT_GT(s.pads[1]->targetForce, 0.f);
}

TEST(HoverCar, NoHoverHeightMeansFullCompressionAndNoStretchMeansTheSteeringCurvesLastValue) {
    HoverScene s;
    ASSERT_TRUE(s.car);
    s.Run(3.0);
    for (const auto& p : s.pads) p->hoverDistance = 0.f;
    s.Run(0.04);
    for (const auto& p : s.pads) {
        EXPECT_EQ(p->compression, 1.f) << "not 0/0";
        EXPECT_FALSE(p->grounded) << "a zero-length cast finds nothing";
    }
    // A NaN from the pads would spread through the forces into the body's position.
    EXPECT_TRUE(std::isfinite(s.car->transform().position().y));

    HoverSteer* steer = s.car->GetComponentInChildren<HoverSteer>().get();
    ASSERT_TRUE(steer);
    steer->steerCurveStretch = 0.f;
    s.car->steerInput = 1.f;
    // Speed and stretch are now both zero, the case where dividing one by the other has no value.
    s.car->localVelocity = Vector3(0.f);
    steer->FixedUpdate();
    EXPECT_FLOAT_EQ(steer->steerAmount, 0.1f) << "at rest too";
}

} // namespace
} // namespace tv
