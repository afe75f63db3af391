/*
 * Checks that transforming an axis-aligned box gives the axis-aligned box around its moved
 * corners, and that an empty box stays empty.
 */
#include <gtest/gtest.h>

#include "platform/render/Bounds.h"

namespace tv {
namespace {

Bounds Box(Vector3 min, Vector3 max) { return {min, max, true}; }

void ExpectBox(const Bounds& got, Vector3 min, Vector3 max) {
    // Corners are compared only for a valid box; a failure here returns from the helper, not from
    // the test.
    ASSERT_TRUE(got.valid);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(got.min[i], min[i], 1e-5f) << "min axis " << i;
        EXPECT_NEAR(got.max[i], max[i], 1e-5f) << "max axis " << i;
    }
}

TEST(BoundsTransformed, TranslationMovesTheBox) {
    const Matrix4 m = glm::translate(Matrix4(1.f), Vector3(10.f, -2.f, 3.f));
    ExpectBox(Box({-1.f, 0.f, -2.f}, {1.f, 4.f, 2.f}).Transformed(m), {9.f, -2.f, 1.f}, {11.f, 2.f, 5.f});
}

TEST(BoundsTransformed, QuarterTurnSwapsTheHorizontalExtents) {
    const Matrix4 m = glm::rotate(Matrix4(1.f), glm::radians(90.f), Vector3(0.f, 1.f, 0.f));
    ExpectBox(Box({-1.f, 0.f, -3.f}, {1.f, 2.f, 3.f}).Transformed(m), {-3.f, 0.f, -1.f}, {3.f, 2.f, 1.f});
}

TEST(BoundsTransformed, DiagonalTurnEnclosesEveryCorner) {
    const Matrix4 m = glm::rotate(Matrix4(1.f), glm::radians(45.f), Vector3(0.f, 1.f, 0.f));
    const Bounds b = Box({-1.f, -1.f, -1.f}, {1.f, 1.f, 1.f}).Transformed(m);
    const float r = std::sqrt(2.f);
    // A corner at (1, 1) in x and z lands on an axis at distance √2, so the box grows to about
    // 1.414.
    ExpectBox(b, {-r, -1.f, -r}, {r, 1.f, r});
}

TEST(BoundsTransformed, MirroringScaleKeepsMinBelowMax) {
    const Matrix4 m = glm::scale(Matrix4(1.f), Vector3(-2.f, 1.f, 1.f));
    // x = 1 goes to -2 and x = 3 to -6, so the ends swap and must be sorted again.
    ExpectBox(Box({1.f, 0.f, 0.f}, {3.f, 1.f, 1.f}).Transformed(m), {-6.f, 0.f, 0.f}, {-2.f, 1.f, 1.f});
}

TEST(BoundsTransformed, EmptyBoxStaysEmpty) {
    EXPECT_FALSE(Bounds{}.Transformed(glm::translate(Matrix4(1.f), Vector3(1.f))).valid);
}

} // namespace
} // namespace tv
