/*
 * Checks the scalar, angle and vector helpers in tv::math against small hand-worked cases. The
 * functions keep no state of their own; SmoothDamp is the exception in use, since its velocity
 * lives with the caller and must be passed back in on each step. Results that are exact by design,
 * such as clamped ends and zero-vector fallbacks, are compared exactly, and the rest within a
 * tolerance. Many cases sit on the edges: zero lengths, equal bounds, half turns and opposite
 * directions.
 */
#include "platform/core/Mathf.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace tv::math {
namespace {

constexpr float kTol = 1e-4f;

// Compares one axis at a time, so a failure names the axis that is off.
void ExpectVecNear(const Vector3& expected, const Vector3& actual, float tol = kTol) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

TEST(MathfTest, ApproximatelyUsesRelativeToleranceWithAnAbsoluteFloor) {
    struct Case { float a, b; bool equal; };
    // Near 1 the allowed difference is about 1e-6, so 1.0001 is a hundred times too far away. Near
    // 0 a relative tolerance would shrink to nothing, which is why the fixed floor of 8 *
    // FLT_EPSILON takes over.
    const Case cases[] = {
        {0.f, 0.f, true},
        {0.f, -0.f, true},
        {0.f, 8.f * FLT_EPSILON * 0.9f, true},  // inside the absolute floor
        {0.f, 8.f * FLT_EPSILON * 1.1f, false},
        {1e6f, 1e6f + 0.5f, true},              // relative: 1e-6 * 1e6 = 1
        {1e6f, 1e6f + 2.f, false},
        {1.f, 1.f + FLT_EPSILON, true},
        {1.f, 1.0001f, false},
        {-3.f, 3.f, false},
        {0.1f + 0.2f, 0.3f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, Approximately(c.a, c.b)) << c.a << " vs " << c.b;
        // The arguments are swapped to show that the order does not matter.
        EXPECT_EQ(c.equal, Approximately(c.b, c.a)) << c.b << " vs " << c.a;
    }
}

TEST(MathfTest, SignCountsZeroAsPositiveAndSign3HasAZero) {
    EXPECT_EQ(1.f, Sign(0.f));
    EXPECT_EQ(1.f, Sign(2.5f));
    EXPECT_EQ(-1.f, Sign(-0.001f));
    EXPECT_EQ(0.f, Sign3(0.f));
    EXPECT_EQ(1.f, Sign3(0.001f));
    EXPECT_EQ(-1.f, Sign3(-7.f));
}

TEST(MathfTest, ClampLerpAndInverseLerp) {
    EXPECT_EQ(2.f, Clamp(5.f, -1.f, 2.f));
    EXPECT_EQ(-1.f, Clamp(-5.f, -1.f, 2.f));
    EXPECT_EQ(0.5f, Clamp01(0.5f));
    EXPECT_EQ(1.f, Clamp01(3.f));
    // Lerp limits t to 0..1, so 1.5 gives the end value 20. LerpUnclamped goes on to 10 + 10 * 1.5
    // = 25.
    EXPECT_EQ(20.f, Lerp(10.f, 20.f, 1.5f));
    EXPECT_EQ(10.f, Lerp(10.f, 20.f, -1.f));
    EXPECT_EQ(25.f, LerpUnclamped(10.f, 20.f, 1.5f));
    EXPECT_FLOAT_EQ(0.25f, InverseLerp(10.f, 20.f, 12.5f));
    EXPECT_EQ(1.f, InverseLerp(10.f, 20.f, 30.f));
    // Bounds may run downwards: (12.5 - 20) / (10 - 20) = 0.75. Equal bounds give 0 instead of a
    // division by zero.
    EXPECT_FLOAT_EQ(0.75f, InverseLerp(20.f, 10.f, 12.5f));
    EXPECT_EQ(0.f, InverseLerp(4.f, 4.f, 4.f));
}

TEST(MathfTest, RepeatAndPingPongWrapIntoRange) {
    struct Case { float t, length, repeat, pingPong; };
    // With length 3, PingPong has a period of 6: 4 comes back as 6 - 4 = 2, and 7.5 is 1.5 into
    // the next period. At t = 3 the two differ, as Repeat has wrapped to 0 while PingPong is at
    // its peak.
    const Case cases[] = {
        {0.f, 3.f, 0.f, 0.f},
        {4.f, 3.f, 1.f, 2.f},
        {-1.f, 3.f, 2.f, 1.f},
        {7.5f, 3.f, 1.5f, 1.5f},
        {3.f, 3.f, 0.f, 3.f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.repeat, Repeat(c.t, c.length), kTol) << c.t;
        EXPECT_NEAR(c.pingPong, PingPong(c.t, c.length), kTol) << c.t;
    }
    EXPECT_EQ(0.f, Repeat(5.f, 0.f));
}

TEST(MathfTest, AnglesGoTheShortWayRound) {
    // 10 - 350 = -340, which is the same turn as +20. An exact half turn comes out as +180, not
    // -180.
    EXPECT_NEAR(20.f, DeltaAngle(350.f, 10.f), kTol);
    EXPECT_NEAR(-20.f, DeltaAngle(10.f, 350.f), kTol);
    EXPECT_NEAR(180.f, DeltaAngle(0.f, 180.f), kTol);
    EXPECT_NEAR(-90.f, DeltaAngle(720.f, -90.f), kTol);
    // The result is not wrapped back below 360: half of the 20 degree turn from 350 is 360, and
    // the whole of it is 370.
    EXPECT_NEAR(360.f, LerpAngle(350.f, 10.f, 0.5f), kTol);
    EXPECT_NEAR(370.f, LerpAngle(350.f, 10.f, 2.f), kTol);  // t clamped
    EXPECT_NEAR(355.f, MoveTowardsAngle(350.f, 10.f, 5.f), kTol);
    // Only 20 degrees remain, less than the step of 30, so the target is returned as it was given:
    // 10, not 370.
    EXPECT_EQ(10.f, MoveTowardsAngle(350.f, 10.f, 30.f));
}

TEST(MathfTest, MoveTowardsStopsOnTarget) {
    EXPECT_EQ(3.f, MoveTowards(1.f, 5.f, 2.f));
    EXPECT_EQ(5.f, MoveTowards(4.f, 5.f, 2.f));
    EXPECT_EQ(-1.f, MoveTowards(1.f, -5.f, 2.f));
    ExpectVecNear({0.f, 0.f, 2.f}, MoveTowards(kVectorZero, Vector3(0.f, 0.f, 10.f), 2.f));
    // One unit is left and the step is 2, so the result stops on the target instead of reaching
    // 11.
    ExpectVecNear({0.f, 0.f, 10.f}, MoveTowards(Vector3(0.f, 0.f, 9.f), Vector3(0.f, 0.f, 10.f), 2.f));
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
    // The steps run from a normal frame up to 0.5 s, which is longer than the 0.3 s smoothing time
    // and so the hardest case for overshoot.
    for (const float dt : {1.f / 60.f, 0.02f, 0.1f, 0.5f}) {
        float x = 0.f;
        float velocity = 0.f;
        float previous = x;
        for (int i = 0; i < 2000; ++i) {
            // Velocity is updated by each call and read by the next, so one variable has to live
            // through the whole loop.
            x = SmoothDamp(x, 10.f, velocity, 0.3f, dt);
            ASSERT_LE(x, 10.f) << "dt " << dt << " step " << i;
            ASSERT_GE(x, previous) << "dt " << dt << " step " << i;
            previous = x;
        }
        EXPECT_NEAR(10.f, x, 1e-3f) << "dt " << dt;
    }
}

TEST(MathfTest, SmoothDampRespectsMaxSpeedAndZeroStep) {
    constexpr float dt = 1.f / 60.f;
    float velocity = 0.f;
    float x = 0.f;
    float step = 0.f;
    for (int i = 0; i < 600; ++i) {
        // At 5 units per second, 600 frames cover at most 50 of the 1000 units, so the cap is
        // still what limits the last step.
        const float next = SmoothDamp(x, 1000.f, velocity, 0.3f, 5.f, dt);
        step = next - x;
        ASSERT_LE(step, 5.f * dt + 1e-5f) << "step " << i;
        x = next;
    }
    EXPECT_GT(step / dt, 4.5f);  // cruising close to the cap, far from the target
    float v = 3.f;
    // A zero time step returns the current value and leaves the velocity at 3, with no division by
    // the step.
    EXPECT_EQ(2.f, SmoothDamp(2.f, 8.f, v, 0.5f, 0.f));
    EXPECT_EQ(3.f, v);
}

TEST(MathfTest, VectorSmoothDampConvergesWithoutOvershoot) {
    const Vector3 target{3.f, -4.f, 12.f};
    Vector3 p = kVectorZero;
    Vector3 velocity = kVectorZero;
    // For a vector, overshoot would show as a growing distance to the target, so the distance may
    // not rise by more than rounding.
    float remaining = Distance(p, target);
    for (int i = 0; i < 600; ++i) {
        p = SmoothDamp(p, target, velocity, 0.25f, 1.f / 60.f);
        const float d = Distance(p, target);
        ASSERT_LE(d, remaining + 1e-5f) << "step " << i;
        remaining = d;
    }
    ExpectVecNear(target, p, 1e-3f);
}

TEST(MathfTest, NormalizedGivesZeroForTinyVectors) {
    ExpectVecNear({0.f, 0.6f, 0.8f}, Normalized(Vector3(0.f, 3.f, 4.f)));
    // A length of 1e-6 is above zero but too short to give a reliable direction, so it is treated
    // like the zero vector.
    EXPECT_EQ(kVectorZero, Normalized(Vector3(1e-6f, 0.f, 0.f)));
    EXPECT_EQ(kVectorZero, Normalized(kVectorZero));
    EXPECT_FLOAT_EQ(5.f, Magnitude(Vector3(0.f, 3.f, 4.f)));
    EXPECT_FLOAT_EQ(25.f, SqrMagnitude(Vector3(0.f, 3.f, 4.f)));
    EXPECT_EQ(Vector3(2.f, 6.f, -4.f), Scale(Vector3(1.f, 2.f, 4.f), Vector3(2.f, 3.f, -1.f)));
}

TEST(MathfTest, AngleIsUnsignedAndZeroForZeroVectors) {
    EXPECT_NEAR(90.f, Angle(kVectorForward, kVectorRight), kTol);
    EXPECT_NEAR(180.f, Angle(kVectorForward, -kVectorForward), kTol);
    // Length plays no part: the second vector is about seven times longer and the angle is still
    // 45.
    EXPECT_NEAR(45.f, Angle(Vector3(1.f, 0.f, 0.f), Vector3(5.f, 5.f, 0.f)), kTol);
    EXPECT_NEAR(0.f, Angle(Vector3(2.f, 2.f, 2.f), Vector3(1.f, 1.f, 1.f)), 1e-3f);
    EXPECT_EQ(0.f, Angle(kVectorZero, kVectorRight));
}

TEST(MathfTest, SignedAngleIsPositiveForATurnThatFollowsTheAxis) {
    // A positive rotation about +Y turns +Z towards +X.
    EXPECT_NEAR(90.f, SignedAngle(kVectorForward, kVectorRight, kVectorUp), kTol);
    // Swapping the two vectors flips the sign, and so does reversing the axis.
    EXPECT_NEAR(-90.f, SignedAngle(kVectorRight, kVectorForward, kVectorUp), kTol);
    EXPECT_NEAR(-90.f, SignedAngle(kVectorForward, kVectorRight, -kVectorUp), kTol);
    // The 0.3 of height makes the true angle about 46.2 degrees, hence the wide tolerance. The
    // sign is checked separately below.
    EXPECT_NEAR(-45.f, SignedAngle(kVectorForward, Vector3(-1.f, 0.3f, 1.f), kVectorUp), 10.f);
    EXPECT_LT(SignedAngle(kVectorForward, Vector3(-1.f, 0.3f, 1.f), kVectorUp), 0.f);
}

TEST(MathfTest, ProjectionsSplitAVector) {
    const Vector3 v{3.f, 4.f, 5.f};
    // The normal has length 2 and the direction below has length 3 and points down, so neither
    // needs to be a unit vector.
    ExpectVecNear({3.f, 0.f, 5.f}, ProjectOnPlane(v, Vector3(0.f, 2.f, 0.f)));
    ExpectVecNear({0.f, 4.f, 0.f}, Project(v, Vector3(0.f, -3.f, 0.f)));
    // With a zero vector the plane part is all of v and the projection is zero, so the two parts
    // still add up to v.
    ExpectVecNear(v, ProjectOnPlane(v, kVectorZero));
    ExpectVecNear(kVectorZero, Project(v, kVectorZero));
}

TEST(MathfTest, ClampMagnitudeShortensOnlyLongVectors) {
    // The length 5 is cut to 3 by scaling with 0.6, which keeps the direction: 3 becomes 1.8 and 4
    // becomes 2.4.
    ExpectVecNear({0.f, 1.8f, 2.4f}, ClampMagnitude(Vector3(0.f, 3.f, 4.f), 3.f));
    ExpectVecNear({0.f, 3.f, 4.f}, ClampMagnitude(Vector3(0.f, 3.f, 4.f), 6.f));
}

TEST(MathfTest, VectorSlerpTurnsDirectionAndBlendsLength) {
    // Half way, the length is the mean of 1 and 3 and the direction has made half of the 90 degree
    // turn.
    const Vector3 mid = Slerp(kVectorRight, Vector3(0.f, 0.f, 3.f), 0.5f);
    EXPECT_NEAR(2.f, Magnitude(mid), kTol);
    EXPECT_NEAR(45.f, Angle(mid, kVectorRight), 1e-3f);
    ExpectVecNear(Vector3(0.f, 0.f, 3.f), Slerp(kVectorRight, Vector3(0.f, 0.f, 3.f), 7.f));
    ExpectVecNear(kVectorRight, Slerp(kVectorRight, Vector3(0.f, 0.f, 3.f), -1.f));
    // Opposite directions pass through a perpendicular one rather than through zero.
    const Vector3 half = Slerp(kVectorForward, -kVectorForward, 0.5f);
    EXPECT_NEAR(1.f, Magnitude(half), kTol);
    EXPECT_NEAR(90.f, Angle(half, kVectorForward), 1e-3f);
    // A zero vector has no direction to turn from, so the result is simply half of the other
    // vector.
    ExpectVecNear(Vector3(0.f, 0.f, 0.5f), Slerp(kVectorZero, kVectorForward, 0.5f));
}

} // namespace
} // namespace tv::math
