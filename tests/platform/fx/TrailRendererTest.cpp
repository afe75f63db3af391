/*
 * Moves an object one unit along z per frame and checks that its trail holds points for the set
 * time, then drains once emission stops.
 */
#include "platform/core/Engine.h"
#include "platform/fx/TrailRenderer.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(TrailRenderer, PointsFollowTheObjectAndExpireAfterTheirTime) {
    Engine engine;
    GameObject& car = engine.CreateGameObject("Car");
    auto& trail = car.AddComponent<TrailRenderer>([](TrailRenderer& t) {
        t.time = 0.5f;
        t.minVertexDistance = 0.1f;
    });
    for (int i = 0; i < 30; ++i) {
        car.transform().SetPosition({0.f, 0.f, static_cast<float>(i)});
        engine.RunFrame(1.0 / 60.0);
    }
    // Half a second of frames at 60 per second stays.
    EXPECT_NEAR(trail.positionCount(), 30, 1);
    EXPECT_EQ(trail.points().back().position.z, 29.f);
    // With emission off nothing refills the trail, and 0.6 s outlasts the 0.5 s lifetime.
    trail.emitting = false;
    engine.RunFor(0.6);
    EXPECT_EQ(trail.positionCount(), 0);
}


} // namespace
} // namespace tv
