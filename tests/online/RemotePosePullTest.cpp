#include "online/RemotePosePull.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(RemotePosePull, GlidesTenPercentAStepAndJumpsOnlyWhenFarther) {
    struct Case {
        float teleport;
        Vector3 start;
        float expectedX;
    };
    // Received place (10, 0, 0); one 0.02 s step at the default smoothing.
    const Case cases[] = {
        {0.f, {0, 0, 0}, 10.f},   // the default: any gap left is jumped
        {20.f, {0, 0, 0}, 1.f},   // glides 10 % of the way
        {5.f, {0, 0, 0}, 10.f},   // 9 m left after the pull: farther than 5 m, so it jumps
        {5.f, {6, 0, 0}, 6.4f},   // 3.6 m left: glides
    };
    for (const auto& c : cases) {
        RemotePosePull pull;
        pull.teleportIfFarDistance = c.teleport;
        Vector3 position = c.start;
        Quaternion rotation{1, 0, 0, 0};
        pull.Step(position, rotation, {10, 0, 0}, Quaternion{1, 0, 0, 0}, 0.02f);
        EXPECT_NEAR(position.x, c.expectedX, 1e-5f) << c.teleport << " from " << c.start.x;
    }
}

TEST(RemotePosePull, RotationBlendsBySmoothRotTimesTheStepAndClampsAtOne) {
    RemotePosePull pull;
    pull.teleportIfFarDistance = 100;
    const Quaternion target = glm::angleAxis(glm::radians(90.f), Vector3{0, 1, 0});
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    pull.Step(position, rotation, position, target, 0.02f); // 10 % of 90 degrees
    EXPECT_NEAR(glm::degrees(glm::angle(rotation)), 9.f, 1e-3f);
    pull.Step(position, rotation, position, target, 1.f); // factor 5 clamps to 1: there
    EXPECT_NEAR(glm::degrees(glm::angle(rotation)), 90.f, 1e-3f);
}

} // namespace
} // namespace tv
