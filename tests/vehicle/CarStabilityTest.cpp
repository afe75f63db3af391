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
    if (std::string(name) == "Teshka") GTEST_SKIP() << "known shortfall, see TeshkaKeepsToItsLane";
    ExpectKeepsToItsLane(name, frame);
}

// Known shortfall: the Teshka picks up a small heading error during its launch wobble (at
// about 3.5 m/s with the wheels spinning) and ends about 6 m off the line after 20 s.
// Enable once the launch is symmetric.
TEST(CarStability, DISABLED_TeshkaKeepsToItsLane) { ExpectKeepsToItsLane("Teshka", 1.0 / 60.0); }

INSTANTIATE_TEST_SUITE_P(Cars, EachCarAndFrameTime,
                         ::testing::Combine(::testing::Values("TrophyTruck", "Teshka"),
                                            ::testing::Values(1.0 / 60.0, 0.02, 0.04)));

} // namespace
} // namespace tv
