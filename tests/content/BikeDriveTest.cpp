#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DriveTelemetry.h"
#include "content/CarCatalog.h"

namespace tv {
namespace {

// The bike is a test car: it can be driven with --car but is never a garage pick.
TEST(BikeCar, IsATestCarAndNeverAPlayerCarIndex) {
    EXPECT_TRUE(CarCatalog::IsTestCar("Bike"));
    EXPECT_EQ(CarCatalog::IndexOf("Bike"), -1);
}

// Two wheels in line and a narrow body: its lean control keeps it on both wheels, upright on
// the straight and parked on the handbrake, leaning into a long turn at part throttle.
TEST(BikeCar, StaysUprightOnTheStraightLeansIntoATurnAndParksUpright) {
    DriveTelemetry run("bike", "Bike", 36.0);
    const auto rows = run.Rows(1.0);
    ASSERT_GT(rows.size(), 1700u);
    double top = 0.0, turnLean = 1.0;
    for (std::size_t r : rows) {
        const double t = run.At(r, "t"), up = run.At(r, "up_dot");
        EXPECT_EQ(run.At(r, "grounded_wheels"), 2) << "at " << t << " s";
        const bool turning = t >= 13.0 && t < 22.0;
        if (turning) {
            EXPECT_GT(up, 0.9) << "leaning, not falling, at " << t << " s";
            turnLean = std::min(turnLean, up);
        } else {
            EXPECT_GT(up, 0.98) << "upright at " << t << " s";
        }
        top = std::max(top, run.At(r, "speed_kmh"));
    }
    EXPECT_GT(top, 60.0) << "it pulls away on the straight";
    EXPECT_LT(turnLean, 0.99) << "it leans into the turn";
    const std::size_t turnIn = run.Rows(13.0).front(), turnOut = run.Rows(21.0).front();
    EXPECT_GT(run.At(turnOut, "x") - run.At(turnIn, "x"), 20.0) << "the turn takes it well off the straight";
    const std::size_t parked = run.Rows(32.0).front(), last = rows.back();
    EXPECT_LT(std::hypot(run.At(last, "x") - run.At(parked, "x"), run.At(last, "z") - run.At(parked, "z")), 0.02)
        << "parked on the handbrake it stays put";
}

// Without its lean control the same bike goes down in that turn: the balance is what holds it.
TEST(BikeCar, WithoutLeanControlItFallsOverInTheTurn) {
    DriveTelemetry run("bike", "Bike", 22.0, "no-lean");
    double lowest = 1.0;
    for (std::size_t r : run.Rows(13.0)) lowest = std::min(lowest, run.At(r, "up_dot"));
    EXPECT_LT(lowest, 0.5);
}

} // namespace
} // namespace tv
