/*
 * Pins down the rotation conventions: angles in degrees, +Z forward, +Y up, +X right, and Euler
 * angles that roll first, then pitch, then turn. Vectors are compared component by component and
 * rotations by the angle between them. The tests build rotations from angles, axes and directions,
 * read them back, and then check interpolation and limited steps. Exact comparison is kept for
 * cases that must give identical values, such as identity fallbacks and the expanded products.
 */
#include "platform/core/Rotation.h"

#include "platform/core/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv::math {
namespace {

void ExpectVecNear(const Vector3& expected, const Vector3& actual, float tol = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

// Compares by angle because a quaternion and its negative are the same rotation; comparing
// components would reject such a pair.
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual, float degrees = 1e-2f) {
    EXPECT_LT(Angle(expected, actual), degrees)
        << "expected (" << expected.w << ", " << expected.x << ", " << expected.y << ", "
        << expected.z << ") got (" << actual.w << ", " << actual.x << ", " << actual.y << ", "
        << actual.z << ")";
}

TEST(RotationTest, PositiveYRotationTurnsForwardTowardsRight) {
    // For 30 degrees the expected direction is (0.5, 0, 0.866). The negative angle and the one
    // past a half turn check the signs of both sine and cosine.
    for (const float a : {30.f, 90.f, -45.f, 200.f}) {
        const float r = a * kDeg2Rad;
        ExpectVecNear({std::sin(r), 0.f, std::cos(r)}, Rotate(Euler(0.f, a, 0.f), kVectorForward));
        ExpectVecNear({std::sin(r), 0.f, std::cos(r)}, Forward(AngleAxis(a, kVectorUp)));
    }
}

TEST(RotationTest, SingleAxisRotationsFollowTheRightHandRule) {
    struct Case { Vector3 euler, v, expected; };
    const Case cases[] = {
        {{90.f, 0.f, 0.f}, kVectorForward, {0.f, -1.f, 0.f}},  // pitch +90: nose down
        {{90.f, 0.f, 0.f}, kVectorUp, {0.f, 0.f, 1.f}},
        {{0.f, 0.f, 90.f}, kVectorRight, {0.f, 1.f, 0.f}},     // roll +90: right side up
        {{0.f, 90.f, 0.f}, kVectorRight, {0.f, 0.f, -1.f}},
    };
    for (const Case& c : cases) ExpectVecNear(c.expected, Rotate(Euler(c.euler), c.v));
}

TEST(RotationTest, EulerAppliesZThenXThenY) {
    const float x = 30.f, y = 50.f, z = 70.f;
    const Quaternion qx = AngleAxis(x, kVectorRight);
    const Quaternion qy = AngleAxis(y, kVectorUp);
    const Quaternion qz = AngleAxis(z, kVectorForward);
    // In a quaternion product the right-hand factor acts first, so qz is applied to a vector
    // before qx and qy, as the nested form below spells out.
    ExpectSameRotation(qy * qx * qz, Euler(x, y, z));
    const Vector3 v{0.3f, -0.5f, 0.8f};
    ExpectVecNear(qy * (qx * (qz * v)), Rotate(Euler(x, y, z), v));
    // The reverse order must be clearly different; otherwise these angles could not tell the two
    // orders apart.
    EXPECT_GT(Angle(qz * qx * qy, Euler(x, y, z)), 1.f);
}

// Euler and the axis reads are the general quaternion products with the zero terms left
// out, so they must give the very same floats, not just nearly the same rotation.
TEST(RotationTest, EulerAndAxesEqualTheGeneralProductsExactly) {
    // Used on all three axes, the 11 angles give 1331 combinations. EXPECT_EQ on floats treats 0
    // and -0 as equal, so the sign of a zero is not checked.
    const float angles[] = {0.f, -0.f, 90.f, -90.f, 180.f, 270.f, 360.f, 1e-3f, -37.5f, 123.4f, 719.f};
    for (const float x : angles) {
        for (const float y : angles) {
            for (const float z : angles) {
                const Quaternion q = Euler(x, y, z);
                // Evaluated from left to right as (Y * X) * Z. The grouping matters, because float
                // rounding could make Y * (X * Z) differ in the last bit and the comparison below
                // is exact.
                const Quaternion general =
                    AngleAxis(y, kVectorUp) * AngleAxis(x, kVectorRight) * AngleAxis(z, kVectorForward);
                // Adds the three angles to any failure reported inside this pass of the loop.
                SCOPED_TRACE(::testing::Message() << "euler " << x << ", " << y << ", " << z);
                for (int i = 0; i < 4; ++i) EXPECT_EQ(general[i], q[i]) << "component " << i;
                const Vector3 f = Forward(q), u = Up(q), r = Right(q);
                const Vector3 gf = q * kVectorForward, gu = q * kVectorUp, gr = q * kVectorRight;
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(gf[i], f[i]) << "forward " << i;
                    EXPECT_EQ(gu[i], u[i]) << "up " << i;
                    EXPECT_EQ(gr[i], r[i]) << "right " << i;
                }
            }
        }
    }
}

TEST(RotationTest, EulerAnglesReadBackInZeroTo360) {
    struct Case { Vector3 in, out; };
    // Angles outside the range wrap, so -90 reads 270 and 400 reads 40. Where pitch goes past 90,
    // it comes back as 180 minus itself and the other two gain 180: (200, 10, 20) becomes (-20,
    // 190, 200), read as (340, 190, 200).
    const Case cases[] = {
        {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}},
        {{10.f, 20.f, 30.f}, {10.f, 20.f, 30.f}},
        {{0.f, 270.f, 0.f}, {0.f, 270.f, 0.f}},
        {{0.f, -90.f, 0.f}, {0.f, 270.f, 0.f}},
        {{350.f, 200.f, 300.f}, {350.f, 200.f, 300.f}},
        {{-10.f, 190.f, -45.f}, {350.f, 190.f, 315.f}},
        {{45.f, 400.f, 0.f}, {45.f, 40.f, 0.f}},
        {{0.f, 0.f, 180.f}, {0.f, 0.f, 180.f}},
        // Pitch beyond 90 is represented the other way round: flipped heading and roll.
        {{120.f, 0.f, 0.f}, {60.f, 180.f, 180.f}},
        {{200.f, 10.f, 20.f}, {340.f, 190.f, 200.f}},
    };
    for (const Case& c : cases) {
        const Vector3 e = EulerAngles(Euler(c.in));
        ExpectVecNear(c.out, e, 2e-3f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.f);
            EXPECT_LT(e[i], 360.f);
        }
        // The angles read back may differ from the input, so the rotation rebuilt from them is
        // compared too.
        ExpectSameRotation(Euler(c.in), Euler(e));
    }
}

TEST(RotationTest, EulerAnglesRebuildTheSameRotationOverAGrid) {
    // The steps are whole numbers that a float holds exactly, so each loop does reach its upper
    // limit. The grid includes pitches of -90 and 90, where heading and roll are no longer
    // independent.
    for (float x = -180.f; x <= 180.f; x += 15.f)
        for (float y = -360.f; y <= 360.f; y += 45.f)
            for (float z = -180.f; z <= 180.f; z += 60.f) {
                const Quaternion q = Euler(x, y, z);
                const Vector3 e = EulerAngles(q);
                ASSERT_LT(Angle(q, Euler(e)), 0.05f) << x << ", " << y << ", " << z;
            }
}

// At these pitches heading and roll turn about the same line. Roll is returned as 0 and heading
// carries both: 30 - 20 = 10 looking down, 30 + 20 = 50 looking up.
TEST(RotationTest, EulerAnglesAtTheGimbalFoldRollIntoHeading) {
    // Straight down (x = 90): only y - z matters; straight up (x = 270): only y + z.
    ExpectVecNear({90.f, 10.f, 0.f}, EulerAngles(Euler(90.f, 30.f, 20.f)), 2e-2f);
    ExpectVecNear({270.f, 50.f, 0.f}, EulerAngles(Euler(-90.f, 30.f, 20.f)), 2e-2f);
    // Near the fold the split between heading and roll is sensitive to rounding, so only the
    // rebuilt rotation is checked, with a wider tolerance. The last input sits just short of the
    // pole.
    for (const Vector3 in : {Vector3(90.f, 30.f, 20.f), Vector3(270.f, 100.f, 300.f),
                             Vector3(90.f, 0.f, 0.f), Vector3(89.999f, 5.f, 7.f)}) {
        const Vector3 e = EulerAngles(Euler(in));
        ExpectSameRotation(Euler(in), Euler(e), 0.05f);
        EXPECT_EQ(e, EulerAngles(Euler(in)));  // deterministic
    }
}

TEST(RotationTest, LookRotationFacesForward) {
    struct Case { Vector3 forward, up, expectForward, expectUp; };
    // The forward vector need not have unit length, as the rows with -5 and -2 show. The up vector
    // is only a hint and is made perpendicular: for forward (1, 1, 0) the vertical tilts to
    // (-0.707, 0.707, 0). With no usable up, turning +Z onto +Y carries the old up to -Z.
    const Case cases[] = {
        {kVectorForward, kVectorUp, kVectorForward, kVectorUp},
        {kVectorRight, kVectorUp, kVectorRight, kVectorUp},
        {{0.f, 0.f, -5.f}, kVectorUp, {0.f, 0.f, -1.f}, kVectorUp},
        {kVectorForward, kVectorRight, kVectorForward, kVectorRight},  // rolled on its side
        {{1.f, 1.f, 0.f}, kVectorUp, {0.70710678f, 0.70710678f, 0.f}, {-0.70710678f, 0.70710678f, 0.f}},
        // Parallel to up: the shortest turn from +Z.
        {kVectorUp, kVectorUp, kVectorUp, {0.f, 0.f, -1.f}},
        {{0.f, -2.f, 0.f}, kVectorUp, {0.f, -1.f, 0.f}, kVectorForward},
        {kVectorRight, kVectorZero, kVectorRight, kVectorUp},  // zero up: same fallback
    };
    for (const Case& c : cases) {
        const Quaternion q = LookRotation(c.forward, c.up);
        ExpectVecNear(c.expectForward, Forward(q));
        ExpectVecNear(c.expectUp, Up(q));
        EXPECT_NEAR(1.f, glm::length(q), 1e-5f);
    }
    ExpectVecNear(Vector3(0.f, 0.f, 1.f), Forward(LookRotation(Vector3(0.f, 0.f, 1.f))));
}

TEST(RotationTest, LookRotationOfZeroIsIdentity) {
    EXPECT_EQ(kQuatIdentity, LookRotation(kVectorZero));
    // A vector this short counts as zero, so its direction is ignored and the result is exactly
    // the identity.
    EXPECT_EQ(kQuatIdentity, LookRotation(Vector3(1e-7f, 0.f, 0.f), kVectorUp));
}

TEST(RotationTest, FromToRotationTurnsOneDirectionOntoAnother) {
    // Opposite directions are the hard rows: their cross product is zero, so it gives no axis to
    // turn about.
    const Vector3 pairs[][2] = {
        {kVectorForward, kVectorRight},
        {{1.f, 2.f, 3.f}, {-3.f, 0.5f, 2.f}},
        {kVectorForward, -kVectorForward},
        {kVectorUp, -kVectorUp},
        {kVectorRight, kVectorRight},
    };
    for (const auto& p : pairs) {
        const Quaternion q = FromToRotation(p[0], p[1]);
        ExpectVecNear(Normalized(p[1]), Rotate(q, Normalized(p[0])));
        // Reaching the target is not enough, since a detour could do that too. The turn must be no
        // larger than the angle between the two directions.
        EXPECT_NEAR(Angle(p[0], p[1]), Angle(kQuatIdentity, q), 1e-2f);
    }
    // Turning around a horizontal direction happens about the vertical.
    ExpectVecNear(kVectorUp, Up(FromToRotation(kVectorForward, -kVectorForward)));
    // A zero vector has no direction to turn from, so the result is exactly the identity.
    EXPECT_EQ(kQuatIdentity, FromToRotation(kVectorZero, kVectorUp));
}

TEST(RotationTest, AngleInverseAndAxisRotations) {
    // The axis has length 5, so this also checks that AngleAxis does not depend on the length of
    // the axis.
    EXPECT_NEAR(90.f, Angle(kQuatIdentity, AngleAxis(90.f, Vector3(0.f, 0.f, 5.f))), 1e-3f);
    EXPECT_NEAR(170.f, Angle(AngleAxis(-100.f, kVectorUp), AngleAxis(70.f, kVectorUp)), 1e-3f);
    // Negating all four components leaves the rotation as it was, so the angle between them has to
    // be 0.
    EXPECT_NEAR(0.f, Angle(Euler(10.f, 20.f, 30.f), -Euler(10.f, 20.f, 30.f)), 1e-3f);
    EXPECT_EQ(kQuatIdentity, AngleAxis(45.f, kVectorZero));
    const Quaternion q = Euler(15.f, 140.f, -60.f);
    ExpectSameRotation(kQuatIdentity, q * Inverse(q));
    const Vector3 v{1.f, 2.f, 3.f};
    ExpectVecNear(v, Rotate(Inverse(q), Rotate(q, v)));
    ExpectVecNear(Rotate(q, kVectorRight), Right(q));
}

TEST(RotationTest, SlerpAndLerpTakeTheShortPathAndClampT) {
    // The two headings are 90 degrees apart, so halfway lies at 10 - 45 = -35.
    const Quaternion a = AngleAxis(10.f, kVectorUp);
    const Quaternion b = AngleAxis(-80.f, kVectorUp);
    ExpectSameRotation(AngleAxis(-35.f, kVectorUp), Slerp(a, b, 0.5f));
    // At the midpoint Lerp and Slerp agree by symmetry, which is why one expected value serves
    // both.
    ExpectSameRotation(AngleAxis(-35.f, kVectorUp), Lerp(a, b, 0.5f));
    // A t of 3 is clamped to 1 and gives b; below, -3 is clamped to 0 and gives a.
    ExpectSameRotation(b, Slerp(a, b, 3.f));
    ExpectSameRotation(a, Lerp(a, b, -3.f));
    // -b is the same rotation; the path must not go the long way round.
    ExpectSameRotation(AngleAxis(-35.f, kVectorUp), Slerp(a, -b, 0.5f));
    // Slerp moves at constant angular speed.
    const Quaternion c = AngleAxis(160.f, kVectorRight);
    // A quarter of 160 degrees is 40; a normalised linear blend would give a different angle here.
    EXPECT_NEAR(40.f, Angle(kQuatIdentity, Slerp(kQuatIdentity, c, 0.25f)), 1e-2f);
}

TEST(RotationTest, RotateTowardsStepsByAtMostMaxDegrees) {
    const Quaternion from = kQuatIdentity;
    const Quaternion to = Euler(0.f, 120.f, 0.f);
    // The whole turn is 120 degrees, so a step of 30 leaves 90 to go, and both parts are measured
    // to show that the step stays on the direct path.
    const Quaternion step = RotateTowards(from, to, 30.f);
    EXPECT_NEAR(30.f, Angle(from, step), 1e-2f);
    EXPECT_NEAR(90.f, Angle(step, to), 1e-2f);
    ExpectVecNear(Rotate(Euler(0.f, 30.f, 0.f), kVectorForward), Forward(step));
    // When the limit exceeds the remaining turn, the target itself is returned, equal in every
    // component, with no overshoot.
    EXPECT_EQ(to, RotateTowards(from, to, 500.f));
}

} // namespace
} // namespace tv::math
