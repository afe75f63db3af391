#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "content/ContentOptions.h"
#include "content/DriveScript.h"
#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {
namespace {

/// One of the shipped cars on the proving ground's flat road, run at a given frame time.
struct FlatRoadRun {
    Engine engine;
    Ref<VehicleParent> car;
    double frameTime;

    FlatRoadRun(const std::string& carName, const char* script, double frame) : frameTime(frame) {
        std::string error;
        auto parsed = DriveScript::Parse(nlohmann::json::parse(script), "test", error);
        EXPECT_TRUE(parsed) << error;
        ContentOptions o;
        o.car = carName;
        o.drive = std::make_shared<const DriveScript>(*parsed);
        SceneCatalog::RegisterAll(engine, o);
        engine.LoadScene("ProvingGround");
        if (GameObject* p = engine.FindWithTag("Igrok")) car = p->GetComponent<VehicleParent>();
    }
    void Until(double seconds) {
        while (engine.time().time < seconds - 1e-9) engine.RunFrame(frameTime);
    }
};

using CarAndFrame = std::tuple<const char*, double>;
class EachCarAndFrameTime : public ::testing::TestWithParam<CarAndFrame> {};

TEST_P(EachCarAndFrameTime, ComesToRestOnItsSprings) {
    const auto [name, frame] = GetParam();
    FlatRoadRun run(name, R"([{"t": 0}])", frame);
    ASSERT_TRUE(run.car);
    run.Until(2.0);
    float worst = 0.f;
    for (int i = 0; i < 50; ++i) {
        run.Until(2.0 + 0.02 * (i + 1));
        worst = std::max(worst, std::fabs(run.car->rb->velocity().y));
    }
    EXPECT_LT(worst, 0.01f) << "largest vertical speed from 2 s to 3 s, m/s";
}

void ExpectKeepsToItsLane(const char* name, double frame) {
    FlatRoadRun run(name, R"([{"t": 0}, {"t": 5, "accel": 1}])", frame);
    ASSERT_TRUE(run.car);
    float worstX = 0.f, lowest = 10.f, highest = -10.f;
    while (run.engine.time().time < 25.0 - 1e-9) {
        run.engine.RunFrame(frame);
        const Vector3 p = run.car->transform().position();
        worstX = std::max(worstX, std::fabs(p.x));
        if (run.engine.time().time >= 8.0) {
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
        }
    }
    EXPECT_GT(run.car->transform().position().z, 500.f) << "20 s of full throttle";
    EXPECT_LT(worstX, 5.f) << "sideways from the start line, m";
    EXPECT_LT(highest - lowest, 0.03f) << "heave at speed, m";
}

TEST_P(EachCarAndFrameTime, FullThrottleWithoutSteeringKeepsToItsLane) {
    const auto [name, frame] = GetParam();
    ExpectKeepsToItsLane(name, frame);
}

// The Teshka's launch used to kick it sideways at about 3.5 m/s: with the wheels spinning,
// rounding-level sideways speed picked a full-strength sideways push on one front wheel only.
TEST(CarStability, TeshkaKeepsToItsLane) { ExpectKeepsToItsLane("Teshka", 1.0 / 60.0); }

// While all four wheels spin up from a standstill, the left wheel of each axle must be
// treated as the mirror image of the right one: no sideways friction on either side and
// no sideways or yaw motion of the body.
TEST_P(EachCarAndFrameTime, WheelspinLaunchKeepsLeftAndRightMirrored) {
    const auto [name, frame] = GetParam();
    FlatRoadRun run(name, R"([{"t": 0}, {"t": 5, "accel": 1}])", frame);
    ASSERT_TRUE(run.car);
    ASSERT_EQ(run.car->wheels.size(), 4u);
    run.Until(5.0);
    float worstPairForce = 0.f, worstSideSpeed = 0.f, worstYawRate = 0.f, mostSpin = 0.f;
    while (run.engine.time().time < 6.0 - 1e-9) {
        run.engine.RunFrame(frame);
        for (int axle = 0; axle < 2; ++axle) {
            const Wheel& left = *run.car->wheels[2 * axle];
            const Wheel& right = *run.car->wheels[2 * axle + 1];
            worstPairForce = std::max(worstPairForce, std::fabs(left.frictionForce.x + right.frictionForce.x));
            mostSpin = std::max(mostSpin, std::fabs(left.forwardSlip));
        }
        worstSideSpeed = std::max(worstSideSpeed, std::fabs(run.car->rb->velocity().x));
        worstYawRate = std::max(worstYawRate, std::fabs(run.car->rb->angularVelocity().y));
    }
    EXPECT_GT(mostSpin, 1.f) << "the launch should spin the wheels";
    EXPECT_LT(worstPairForce, 1e-4f) << "net sideways friction of a left/right pair";
    EXPECT_LT(worstSideSpeed, 1e-4f) << "sideways speed of the body, m/s";
    EXPECT_LT(worstYawRate, 1e-4f) << "yaw rate of the body, rad/s";
}

INSTANTIATE_TEST_SUITE_P(Cars, EachCarAndFrameTime,
                         ::testing::Combine(::testing::Values("TrophyTruck", "Teshka"),
                                            ::testing::Values(1.0 / 60.0, 0.02, 0.04)));

} // namespace
} // namespace tv
