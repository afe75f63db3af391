/*
 * Drives cars through scripted runs and checks the recorded telemetry row by row. Drift boils one
 * run down to two figures, so the same script can be compared with and without the assist kit. The
 * JumpingCar tests run for each car named at the end and read the airborne rows in time order,
 * since what they check is how values change from row to row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DriveTelemetry.h"

namespace tv {
namespace {

/// Seconds of a drift script's hold (6 s to 10.5 s) with the drift angle within 15..70
/// degrees, and the mean distance of the yaw rate from Teshka's target rate (1.2 rad/s).
struct DriftFigures {
    double inBand = 0.0;
    double yawError = 0.0;
};
DriftFigures Drift(const std::string& kit) {
    DriveTelemetry run("drift", "Teshka", 11.0, kit);
    DriftFigures f;
    int n = 0;
    for (std::size_t r : run.Rows(6.5)) {
        if (run.At(r, "t") > 10.5) break;
        const double a = run.At(r, "drift_angle");
        // Each row in the band counts as 0.02 s, so 100 such rows give the 2.0 s the test asks
        // for; the rows need not be consecutive.
        if (a >= 15.0 && a <= 70.0) f.inBand += 0.02;
        f.yawError += std::fabs(run.At(r, "lav_y") - 1.2);
        ++n;
    }
    // With no rows the error stays 0 instead of becoming NaN.
    if (n) f.yawError /= n;
    return f;
}

TEST(DriveScripts, TeshkasAssistedDriftHoldsItsAngleAndYawsNearerTheTargetRate) {
    const DriftFigures assisted = Drift({}), bare = Drift("no-assist");
    EXPECT_GE(assisted.inBand, 2.0);
    EXPECT_LT(bare.inBand, assisted.inBand);
    EXPECT_LT(assisted.yawError, bare.yawError);
}

class JumpingCar : public ::testing::TestWithParam<const char*> {};

TEST_P(JumpingCar, TakeOffDragHoldsNineAirborneStepsThenFallsToTheBodysOwn) {
    DriveTelemetry run("ramp-jump", GetParam(), 9.0);
    std::vector<double> air;
    for (std::size_t r : run.Rows(5.6))
        if (run.At(r, "grounded_wheels") == 0) air.push_back(run.At(r, "angular_drag"));
    ASSERT_GT(air.size(), 20u) << "the ramp throws the car";
    // Rows 0 to 8 must read 1.25 and rows 9 to 11 must read 0.05; the size check above keeps the
    // index in range.
    for (std::size_t i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(air[i], i < 9 ? 1.25 : 0.05) << "airborne row " << i;
}

TEST_P(JumpingCar, ADropFromSixtyMetresOnItsSideIsLevelledBeforeTwentyAndTheDistanceStaysAfterLanding) {
    DriveTelemetry run("drop", GetParam(), 11.0);
    int last = 1000;
    bool crossed = false;
    double distanceAtLanding = -1.0;
    for (std::size_t r : run.Rows(5.6)) {
        const int d = static_cast<int>(run.At(r, "ground_dist"));
        if (run.At(r, "grounded_wheels") > 0) {
            // The negative start value means "not landed yet": the first grounded row sets the
            // distance, and later grounded rows must repeat it.
            if (distanceAtLanding < 0.0) distanceAtLanding = d;
            EXPECT_EQ(d, distanceAtLanding) << "kept after landing";
            continue;
        }
        EXPECT_LE(d, last) << "counts down";
        EXPECT_DOUBLE_EQ(run.At(r, "ground_dist"), std::floor(run.At(r, "ground_dist")));
        last = d;
        // Only the first airborne row below 20 is tested for level: if the distance goes 21, 18,
        // 15, the check falls on 18.
        if (d < 20 && !crossed) {
            crossed = true;
            EXPECT_GT(run.At(r, "up_dot"), 0.9) << "levelled before it fell below 20 m";
        }
    }
    EXPECT_TRUE(crossed);
    EXPECT_GE(distanceAtLanding, 0.0) << "it landed";
}

INSTANTIATE_TEST_SUITE_P(Cars, JumpingCar, ::testing::Values("TrophyTruck", "Teshka"));

} // namespace
} // namespace tv
