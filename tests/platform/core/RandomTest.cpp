/*
 * Checks the seeded generator at two levels: the raw 32-bit sequence, which must repeat for a
 * given seed, and the ranges, directions and rotations drawn from it. Seeds are fixed throughout,
 * so a statistical check gives the same result on each run until the generator or the order of
 * draws changes.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace tv {
namespace {

TEST(RandomTest, SequenceIsFixedBySeed) {
    // Recorded once; a change here means saved replays and seeded runs play differently.
    Random r(42);
    const std::vector<uint32_t> expected = {1776835114u, 4165204688u, 17111135u, 2317295270u,
                                           2792088233u, 2554630222u, 2940343271u, 2244566231u};
    for (const uint32_t v : expected) EXPECT_EQ(v, r.NextU32());
}

TEST(RandomTest, SameSeedSameSequenceAndReseedRestarts) {
    Random a(1234);
    Random b(1234);
    Random c(1235);
    std::vector<uint32_t> first;
    int differing = 0;
    for (int i = 0; i < 100; ++i) {
        const uint32_t v = a.NextU32();
        first.push_back(v);
        EXPECT_EQ(v, b.NextU32());
        // The comparison adds 1 for each differing draw. Neighbouring seeds must give unrelated
        // sequences, and two of those hardly ever agree on a 32-bit value, so more than 95 of 100
        // leaves ample room.
        differing += v != c.NextU32();
    }
    EXPECT_GT(differing, 95);
    a.Seed(1234);
    for (const uint32_t v : first) EXPECT_EQ(v, a.NextU32());
}

TEST(RandomTest, FloatRangesIncludeBothEnds) {
    Random r(7);
    // Both start at the wrong end, so only the samples can pull them apart.
    float lo = 1.f, hi = 0.f;
    for (int i = 0; i < 200000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const float x = r.Range(-3.f, 5.f);
        ASSERT_GE(x, -3.f);
        ASSERT_LE(x, 5.f);
    }
    // With 200000 even draws about 20 fall within 0.0001 of each end, so missing an end would
    // point to a skewed range.
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1.f - 1e-4f);
    EXPECT_EQ(2.5f, r.Range(2.5f, 2.5f));
    // Ends given in the wrong order are accepted, and the result still lies between them.
    const float swapped = r.Range(5.f, -3.f);
    EXPECT_GE(swapped, -3.f);
    EXPECT_LE(swapped, 5.f);
}

TEST(RandomTest, IntegerRangeExcludesTheUpperEndUnlessInclusive) {
    Random r(99);
    std::set<int> seen, seenInclusive;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
        const int w = r.RangeInclusive(3, 7);
        ASSERT_GE(w, 3);
        ASSERT_LE(w, 7);
        seenInclusive.insert(w);
        const int code = r.RangeInclusive(1000, 9999);
        ASSERT_GE(code, 1000);
        ASSERT_LE(code, 9999);
    }
    // Comparing whole sets proves that each allowed value turned up, not just that none was out of
    // range.
    EXPECT_EQ((std::set<int>{3, 4, 5, 6}), seen);
    EXPECT_EQ((std::set<int>{3, 4, 5, 6, 7}), seenInclusive);
    // An empty or reversed integer range returns its first argument: 5 for both (5, 5) and (5, 2).
    EXPECT_EQ(5, r.Range(5, 5));
    EXPECT_EQ(5, r.Range(5, 2));
    EXPECT_EQ(-4, r.RangeInclusive(-4, -4));
    // This span holds 2 to the power 32 values, a count that wraps to 0 in 32 bits.
    const int wide = r.RangeInclusive(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    (void)wide;  // the full range must not overflow
    const int neg = r.Range(-10, -5);
    EXPECT_GE(neg, -10);
    EXPECT_LT(neg, -5);
}

TEST(RandomTest, IntegerRangeIsRoughlyUniform) {
    Random r(5);
    int counts[10] = {};
    for (int i = 0; i < 100000; ++i) ++counts[r.Range(0, 10)];
    // The standard deviation of a bucket is about 95, so 500 allows more than five of them.
    for (const int c : counts) EXPECT_NEAR(10000, c, 500);
}

TEST(RandomTest, GeometricSamplesStayInShape) {
    Random r(11);
    Vector3 sum{0.f};
    for (int i = 0; i < 5000; ++i) {
        const Vector3 in = r.InsideUnitSphere();
        ASSERT_LE(glm::dot(in, in), 1.f);
        const Vector3 on = r.OnUnitSphere();
        ASSERT_NEAR(1.f, glm::length(on), 1e-5f);
        // The mean of 5000 even, independent directions has a typical length of 1 / sqrt(5000),
        // about 0.014, well under the limit of 0.05.
        sum += on;
        const Vector2 disc = r.InsideUnitCircle();
        ASSERT_LE(glm::dot(disc, disc), 1.f);
        const Quaternion q = r.RotationUniform();
        ASSERT_NEAR(1.f, glm::length(q), 1e-5f);
    }
    // Directions cover the sphere evenly: their mean is near the centre.
    EXPECT_LT(glm::length(sum / 5000.f), 0.05f);
}

} // namespace
} // namespace tv
