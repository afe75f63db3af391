#include <gtest/gtest.h>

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

// Two wheels in line and a narrow body: only its lean control keeps it on its wheels, on the
// straight, through a long turn at part throttle and parked on the handbrake.
TEST(BikeCar, StaysUprightOnBothWheelsDrivingStraightThroughATurnAndParked) {
    DriveTelemetry run("bike", "Bike", 36.0);
    const auto rows = run.Rows(1.0);
    ASSERT_GT(rows.size(), 1700u);
    double top = 0.0;
    for (std::size_t r : rows) {
        const double t = run.At(r, "t");
        EXPECT_GT(run.At(r, "up_dot"), 0.98) << "at " << t << " s";
        EXPECT_EQ(run.At(r, "grounded_wheels"), 2) << "at " << t << " s";
        top = std::max(top, run.At(r, "speed_kmh"));
    }
    EXPECT_GT(top, 60.0) << "it pulls away on the straight";
    const std::size_t turnIn = run.Rows(13.0).front(), turnOut = run.Rows(21.0).front();
    EXPECT_GT(run.At(turnOut, "x") - run.At(turnIn, "x"), 20.0) << "the turn takes it well off the straight";
    const std::size_t parked = run.Rows(32.0).front(), last = rows.back();
    EXPECT_LT(std::hypot(run.At(last, "x") - run.At(parked, "x"), run.At(last, "z") - run.At(parked, "z")), 0.02)
        << "parked on the handbrake it stays put";
}

} // namespace
} // namespace tv
