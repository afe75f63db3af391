/*
 * Drives two cars through three recorded scripts and checks the telemetry: a hard crash followed
 * by a reset, a slow push against the wall, and a fall off the edge. The tests read rows from 5.6
 * s on and take the last row as the outcome, so the run length passed to DriveTelemetry decides
 * which moment is judged.
 */
#include <gtest/gtest.h>

#include "DriveTelemetry.h"

namespace tv {
namespace {

class CrashingCar : public ::testing::TestWithParam<const char*> {};

TEST_P(CrashingCar, AWallAtFifteenMetresASecondDentsAndBreaksItAndTheResetRepairsAll) {
    DriveTelemetry run("crash", GetParam(), 12.5);
    const auto rows = run.Rows(5.6);
    ASSERT_FALSE(rows.empty());
    const double mass = run.At(rows.front(), "mass");
    double peak = 0.0;
    // Ends up as the last row at or before 10.98 s, where the damage is read. Starting from the
    // first row keeps the index valid when no row is that early.
    std::size_t beforeReset = rows.front();
    for (std::size_t r : rows) {
        peak = std::max(peak, run.At(r, "speed_kmh"));
        if (run.At(r, "t") <= 10.98) beforeReset = r;
    }
    EXPECT_GT(peak / 3.6, 13.0) << "it hits at about 15 m/s";
    EXPECT_GE(run.At(beforeReset, "hits"), 1);
    EXPECT_LT(run.At(beforeReset, "engine_health"), 1.0);
    EXPECT_LT(run.At(beforeReset, "gearbox_health"), 1.0);
    EXPECT_GT(run.At(beforeReset, "dent_max"), 0.02);
    EXPECT_GE(run.At(beforeReset, "parts_off"), 1);
    // The 1e-3 absorbs rounding, so the row must read at most the starting mass less 1.499.
    EXPECT_LE(run.At(beforeReset, "mass"), mass - 1.5 + 1e-3) << "the bumper's 1.5 kg left with it";

    const std::size_t after = rows.back();
    // Compared exactly, since the reset must give back the starting values themselves and not
    // something close to them.
    EXPECT_EQ(run.At(after, "engine_health"), 1.0);
    EXPECT_EQ(run.At(after, "gearbox_health"), 1.0);
    EXPECT_EQ(run.At(after, "dent_max"), 0.0);
    EXPECT_EQ(run.At(after, "parts_off"), 0);
    EXPECT_EQ(run.At(after, "mass"), mass);
    EXPECT_GT(run.At(after, "up_dot"), 0.99);
}

TEST_P(CrashingCar, PushingIntoTheWallAtWalkingPaceIsNoCollisionAtAll) {
    DriveTelemetry run("crash-slow", GetParam(), 9.5);
    const auto rows = run.Rows(5.6);
    ASSERT_FALSE(rows.empty());
    EXPECT_GT(run.At(rows.back(), "z"), 597.0) << "at the wall";
    EXPECT_EQ(run.At(rows.back(), "hits"), 0);
    EXPECT_EQ(run.At(rows.back(), "dent_max"), 0.0);
}

TEST_P(CrashingCar, FallingOffTheEdgePutsItBackAtItsSpawnRepaired) {
    DriveTelemetry run("fall", GetParam(), 9.0);
    double lowest = 100.0;
    for (std::size_t r : run.Rows(5.6)) lowest = std::min(lowest, run.At(r, "y"));
    EXPECT_LT(lowest, -8.0) << "it fell";
    EXPECT_GT(lowest, -12.0) << "and was caught near the fall limit";
    const std::size_t last = run.Rows(5.6).back();
    EXPECT_NEAR(run.At(last, "x"), 0.0, 0.05);
    EXPECT_NEAR(run.At(last, "z"), 0.0, 0.2);
    EXPECT_GT(run.At(last, "y"), 0.3);
    EXPECT_LT(run.At(last, "speed_kmh"), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cars, CrashingCar, ::testing::Values("TrophyTruck", "Teshka"));

} // namespace
} // namespace tv
