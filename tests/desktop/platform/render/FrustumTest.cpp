/*
 * Checks which boxes a view volume accepts, for perspective and orthographic matrices, with and
 * without a camera transform. The boxes come from a small helper and lie inside, outside or across
 * the planes, so that a box only partly in view must count as seen.
 */
#include <gtest/gtest.h>

#include "platform/render/desktop/Frustum.h"

namespace tv {
namespace {

// The second argument is half the edge length: 1 gives a cube 2 m wide.
Bounds Cube(Vector3 centre, float half) { return {centre - Vector3(half), centre + Vector3(half), true}; }

/// A GL camera at the origin looking down -z: 90 degrees, square, 1..100 m.
Frustum LookingDownMinusZ() {
    // At 90 degrees the view reaches as far to each side as it is deep. At z = -10 the side plane
    // is at x = 10, so a cube from 9.5 to 11.5 crosses it.
    return Frustum(glm::perspective(glm::radians(90.f), 1.f, 1.f, 100.f));
}

TEST(Frustum, PerspectiveSeesBoxesInFrontAndSkipsTheRest) {
    const Frustum f = LookingDownMinusZ();
    const struct {
        const char* what;
        Bounds box;
        bool seen;
    } cases[] = {
        {"straight ahead", Cube({0.f, 0.f, -10.f}, 1.f), true},
        {"behind", Cube({0.f, 0.f, 10.f}, 1.f), false},
        {"far out to the side", Cube({50.f, 0.f, -10.f}, 1.f), false},
        {"past the far plane", Cube({0.f, 0.f, -150.f}, 1.f), false},
        {"before the near plane", Cube({0.f, 0.f, -0.3f}, 0.2f), false},
        {"across the side plane", Cube({10.5f, 0.f, -10.f}, 1.f), true},
        {"around the camera", Cube({0.f, 0.f, 0.f}, 5.f), true},
        {"across the far plane", Cube({0.f, 0.f, -100.f}, 2.f), true},
    };
    for (const auto& c : cases) EXPECT_EQ(f.Intersects(c.box), c.seen) << c.what;
}

TEST(Frustum, OrthographicVolumeIsABox) {
    // Near 0 and far 20 lie along -z, so the box covers z from 0 down to -20. A cube at z = 1 ends
    // at 0.5 and stays outside.
    const Frustum f(glm::ortho(-5.f, 5.f, -5.f, 5.f, 0.f, 20.f));
    EXPECT_TRUE(f.Intersects(Cube({4.f, -4.f, -10.f}, 0.5f)));
    EXPECT_FALSE(f.Intersects(Cube({6.f, 0.f, -10.f}, 0.5f)));
    EXPECT_FALSE(f.Intersects(Cube({0.f, 0.f, -21.f}, 0.5f)));
    EXPECT_FALSE(f.Intersects(Cube({0.f, 0.f, 1.f}, 0.5f)));
}

TEST(Frustum, WorksInTheSpaceTheMatrixTakesPointsFrom) {
    // The same camera moved 100 m along x: boxes there are seen, boxes at the origin not.
    const Matrix4 view = glm::translate(Matrix4(1.f), Vector3(-100.f, 0.f, 0.f));
    // Planes taken from projection * view lie in world space, so boxes can be tested without
    // moving them into camera space.
    const Frustum f(glm::perspective(glm::radians(90.f), 1.f, 1.f, 100.f) * view);
    EXPECT_TRUE(f.Intersects(Cube({100.f, 0.f, -10.f}, 1.f)));
    EXPECT_FALSE(f.Intersects(Cube({0.f, 0.f, -10.f}, 1.f)));
}

TEST(Frustum, EmptyBoxIsNeverSeenAndNoPlanesSeeEverything) {
    EXPECT_FALSE(LookingDownMinusZ().Intersects(Bounds{}));
    // With no planes there is nothing to reject a box, however far away it is.
    EXPECT_TRUE(Frustum().Intersects(Cube({0.f, 0.f, 1e6f}, 1.f)));
}

} // namespace
} // namespace tv
