#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/core/Mathf.h"
#include "vehicle/AngleSine.h"
#include "vehicle/CarRig.h"
#include "vehicle/Suspension.h"

namespace tv {
namespace {

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The sine is remembered for the last angle: every new angle, -0 after +0 included, must
// give the sine of that angle and not the remembered one.
TEST(AngleSine, EachNewAngleGivesItsOwnSine) {
    AngleSine sine;
    for (float degrees : {0.f, 0.f, -0.f, 5.f, 5.f, -5.f, 0.f, 90.f, 1e-30f, -0.f, 720.25f, std::nanf(""), 3.f}) {
        const float want = std::sin(degrees * math::kDeg2Rad);
        const float got = sine.Of(degrees);
        if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << degrees;
        else EXPECT_EQ(Bits(got), Bits(want)) << degrees;
    }
}

TEST(AngleSine, ASuspensionFollowsItsCasterAndSideAnglesBetweenSteps) {
    CarRig rig;
    Suspension& s = *rig.sus[0];
    rig.Run(0.1);
    for (float degrees : {0.f, 8.f, -3.f, 0.f}) {
        s.casterAngle = degrees;
        s.sideAngle = -2.f * degrees;
        rig.Run(0.02);
        EXPECT_EQ(Bits(s.CasterSine()), Bits(std::sin(degrees * math::kDeg2Rad))) << degrees;
        EXPECT_EQ(Bits(s.SideSine()), Bits(std::sin(-2.f * degrees * math::kDeg2Rad))) << degrees;
        // The spring leans along the axle with a caster angle and is straight without one.
        const Vector3 lean = glm::inverse(s.transform().rotation()) * s.springDirection;
        if (degrees == 0.f) EXPECT_NEAR(lean.x, 0.f, 1e-3f) << degrees;
        else EXPECT_GT(std::fabs(lean.x), 0.01f) << degrees;
    }
}

} // namespace
} // namespace tv
