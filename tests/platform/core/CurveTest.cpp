/*
 * Checks Curve, a list of keys sorted by time and joined by Hermite segments, against values
 * worked out by hand. The tests cover evaluation between, on and outside the keys, then how AddKey
 * keeps the order and refuses duplicates, and last how copies share their keys and how curves are
 * compared. Curves are plain values here, so each test stands alone.
 */
#include "platform/core/Curve.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <limits>

namespace tv {
namespace {

TEST(CurveTest, EmptyAndSingleKeyCurves) {
    const Curve empty;
    EXPECT_EQ(0.f, empty.Evaluate(3.f));
    EXPECT_EQ(0.f, empty.LastKeyTime());
    EXPECT_EQ(0.f, empty.FirstKeyTime());
    EXPECT_EQ(0u, empty.length());

    Curve one;
    one.AddKey(2.f, 7.f);
    // A single key gives its value at any time, before and after it.
    for (const float t : {-10.f, 2.f, 10.f}) EXPECT_EQ(7.f, one.Evaluate(t));
    EXPECT_EQ(2.f, one.LastKeyTime());
}

TEST(CurveTest, LinearIsAStraightLine) {
    const Curve c = Curve::Linear(1.f, 10.f, 3.f, 20.f);
    struct Case { float t, v; };
    for (const Case k : {Case{1.f, 10.f}, Case{1.5f, 12.5f}, Case{2.f, 15.f}, Case{2.9f, 19.5f}, Case{3.f, 20.f}})
        EXPECT_NEAR(k.v, c.Evaluate(k.t), 1e-4f) << k.t;
    // The slope is (20 - 10) / (3 - 1) = 5, stored on the inner side of both keys. That is what
    // makes the Hermite segment straight.
    EXPECT_EQ(5.f, c.keys()[0].outTangent);
    EXPECT_EQ(5.f, c.keys()[1].inTangent);
}

TEST(CurveTest, EaseInOutIsTheSmoothstep) {
    // With flat tangents the Hermite segment is v0 + (v1 - v0) * (3s^2 - 2s^3).
    const Curve c = Curve::EaseInOut(0.f, 0.f, 2.f, 4.f);
    struct Case { float t, v; };
    // At t = 0.5 of a 2 s segment s is 0.25, so 3s^2 - 2s^3 = 0.1875 - 0.03125 = 0.15625, and
    // times 4 that is 0.625.
    for (const Case k : {Case{0.5f, 0.625f}, Case{1.f, 2.f}, Case{1.5f, 3.375f}})
        EXPECT_NEAR(k.v, c.Evaluate(k.t), 1e-4f) << k.t;
}

TEST(CurveTest, ThreeKeysUseOutTangentLeftAndInTangentRight) {
    Curve c;
    // The fields are time, value, in-tangent and out-tangent. This key has 0 coming in and 2 going
    // out, so mixing up the two sides would change the results below.
    c.AddKey(Keyframe{2.f, 1.f, 0.f, 2.f});
    c.AddKey(Keyframe{0.f, 0.f, 0.f, 0.f});  // inserted in front
    c.AddKey(Keyframe{4.f, 3.f, -1.f, 0.f});
    ASSERT_EQ(3u, c.length());
    EXPECT_EQ(0.f, c.FirstKeyTime());
    EXPECT_EQ(4.f, c.LastKeyTime());
    // Segment 0..2: v0 0, v1 1, m0 0, m1 = key 2's in-tangent 0: smoothstep, at s=0.5 -> 0.5.
    EXPECT_NEAR(0.5f, c.Evaluate(1.f), 1e-5f);
    // Segment 2..4, s = 0.5, dt = 2: h00 0.5, h10 0.125, h01 0.5, h11 -0.125
    //   0.5*1 + 0.125*2*2 + 0.5*3 + (-0.125)*2*(-1) = 0.5 + 0.5 + 1.5 + 0.25 = 2.75.
    EXPECT_NEAR(2.75f, c.Evaluate(3.f), 1e-5f);
    // s = 0.25: h00 0.84375, h10 0.140625, h01 0.15625, h11 -0.046875
    //   0.84375 + 0.5625 + 0.46875 + 0.09375 = 1.96875.
    EXPECT_NEAR(1.96875f, c.Evaluate(2.5f), 1e-5f);
    EXPECT_NEAR(1.f, c.Evaluate(2.f), 1e-6f);
}

TEST(CurveTest, ClampsOutsideTheKeys) {
    const Curve c = Curve::Linear(0.f, -1.f, 1.f, 5.f);
    EXPECT_EQ(-1.f, c.Evaluate(-3.f));
    EXPECT_EQ(5.f, c.Evaluate(1.0001f));
    EXPECT_EQ(5.f, c.Evaluate(1e9f));
    // NaN compares false with every key time, so it needs a defined answer: the first key's value.
    EXPECT_EQ(-1.f, c.Evaluate(std::numeric_limits<float>::quiet_NaN()));
}

TEST(CurveTest, ConstantHoldsItsValue) {
    const Curve c = Curve::Constant(0.f, 10.f, 0.7f);
    for (const float t : {-1.f, 0.f, 3.3f, 10.f, 11.f}) EXPECT_FLOAT_EQ(0.7f, c.Evaluate(t));
    EXPECT_EQ(10.f, c.LastKeyTime());
}

TEST(CurveTest, InfiniteTangentHoldsTheLeftValue) {
    Curve c;
    c.AddKey(Keyframe{0.f, 1.f, 0.f, std::numeric_limits<float>::infinity()});
    c.AddKey(2.f, 5.f);
    // The segment acts as a step: 1 right up to the next key, then 5 from exactly t = 2.
    EXPECT_EQ(1.f, c.Evaluate(1.9f));
    EXPECT_EQ(5.f, c.Evaluate(2.f));
}

TEST(CurveTest, AddKeyRejectsADuplicateTime) {
    LogCapture capture;
    Curve c = Curve::Linear(0.f, 0.f, 1.f, 1.f);
    // AddKey returns the index where the key landed, or -1 when that time is taken. The refused
    // call must not overwrite the 9 already stored.
    EXPECT_EQ(1, c.AddKey(0.5f, 9.f));
    EXPECT_EQ(-1, c.AddKey(0.5f, 3.f));
    EXPECT_EQ(3u, c.length());
    EXPECT_EQ(9.f, c.keys()[1].value);
    EXPECT_TRUE(capture.contains("Curve::AddKey"));
}

TEST(CurveTest, ACopySharesKeysUntilOneOfThemGetsAKey) {
    Curve a = Curve::Linear(0.f, 0.f, 1.f, 2.f);
    Curve b = a;
    EXPECT_TRUE(b.SharesKeysWith(a));
    EXPECT_TRUE(b.SameBitsAs(a));
    // Adding to the copy must give it its own keys first. The original still reads 1 half way
    // along its line from 0 to 2, while the copy reads its new 5.
    ASSERT_EQ(1, b.AddKey(0.5f, 5.f));
    EXPECT_FALSE(b.SharesKeysWith(a));
    EXPECT_EQ(2u, a.length());
    EXPECT_FLOAT_EQ(1.f, a.Evaluate(0.5f));
    EXPECT_FLOAT_EQ(5.f, b.Evaluate(0.5f));

    // Bits, not numbers: a -0 key differs from a +0 key, a NaN key matches its copy.
    const Curve plus({Keyframe{0.f, 1.f, 0.f, 0.f}});
    const Curve minus({Keyframe{-0.f, 1.f, 0.f, 0.f}});
    EXPECT_EQ(plus, minus);
    EXPECT_FALSE(plus.SameBitsAs(minus));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Curve odd({Keyframe{0.f, nan, 0.f, 0.f}});
    // NaN is never equal to itself, so only the bitwise comparison can match these two.
    EXPECT_TRUE(odd.SameBitsAs(Curve({Keyframe{0.f, nan, 0.f, 0.f}})));
    EXPECT_FALSE(Curve().SameBitsAs(plus));
    EXPECT_TRUE(Curve().SameBitsAs(Curve()));
}

TEST(CurveTest, EqualityComparesKeys) {
    EXPECT_EQ(Curve::Linear(0.f, 0.f, 1.f, 2.f), Curve::Linear(0.f, 0.f, 1.f, 2.f));
    EXPECT_NE(Curve::Linear(0.f, 0.f, 1.f, 2.f), Curve::EaseInOut(0.f, 0.f, 1.f, 2.f));
    // End points given in reverse are put in time order, and the slope is the same either way: (0
    // - 2) / (0 - 1) = 2.
    EXPECT_EQ(Curve::Linear(1.f, 2.f, 0.f, 0.f), Curve::Linear(0.f, 0.f, 1.f, 2.f));
}

} // namespace
} // namespace tv
