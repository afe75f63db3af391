// The AI lanes' generator on the shipped city: corner arcs, speeds and factors that follow
// the radius, braking points before the corners, lanes apart, and a map text rewritten in
// place. (That the shipped map is what the generator writes is checked by CTest running
// torvane-racelines --check.)
#include "content/city/RaceLinePlanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/city/CityMap.h"
#include "platform/core/AssetLocator.h"

namespace tv {
namespace {

const CityMap& City() {
    static const CityMap map = [] {
        std::string error;
        auto m = CityMap::LoadFile(AssetLocator::Find("maps/city.json"), error);
        EXPECT_TRUE(m) << error;
        return m ? *m : CityMap{};
    }();
    return map;
}

RaceLinePlanner::Plan Planned(const RaceLinePlanner::Settings& s = {}) {
    std::string error;
    auto plan = RaceLinePlanner::Make(City(), s, error);
    EXPECT_TRUE(plan) << error;
    return plan ? *plan : RaceLinePlanner::Plan{};
}

TEST(RaceLinePlanner, TheArcRadiusGrowsWithTheStreetsWidthAndIsTheWidthTimesTwoPlusRootTwoOnEqualStreets) {
    const float narrow = RaceLinePlanner::ArcRadius(4.f, 4.f, 4.f, 4.f);
    EXPECT_NEAR(narrow, 8.f * (2.f + std::sqrt(2.f)), 1e-3f);
    EXPECT_LT(narrow, RaceLinePlanner::ArcRadius(10.f, 10.f, 4.f, 4.f));
    EXPECT_LT(RaceLinePlanner::ArcRadius(10.f, 10.f, 4.f, 4.f), RaceLinePlanner::ArcRadius(10.f, 10.f, 10.f, 10.f));
}

TEST(RaceLinePlanner, ReadsTheLoopsEightTurnsOffTheRaceLine) {
    const auto plan = Planned();
    ASSERT_EQ(plan.corners.size(), 8u);
    EXPECT_EQ(plan.corners[0].crossing, Vector2(0.f, 360.f));
    for (const auto& c : plan.corners) {
        EXPECT_EQ(glm::dot(c.in, c.out), 0.f) << "right-angle turns";
        EXPECT_GT(c.radius, 5.f);
    }
    ASSERT_EQ(plan.lanes.size(), 4u);
}

/// The speed factor the driver heads into `corner` with in lane 1 (that of the corner's
/// first point, which it heads for from the braking point), and the lowest factor on the rest
/// of its arc.
std::pair<float, float> Factors(const RaceLinePlanner::Plan& plan, int corner) {
    float brake = 1.f, arc = 1.f;
    const auto& lane = plan.lanes[1];
    for (std::size_t i = 0; i < lane.size(); ++i) {
        const auto& next = lane[(i + 1) % lane.size()];
        if (lane[i].braking && next.corner == corner) brake = std::min(brake, next.waypoint.speed);
        else if (lane[i].corner == corner && next.corner == corner) arc = std::min(arc, next.waypoint.speed);
    }
    return {brake, arc};
}

TEST(RaceLinePlanner, ACornersSpeedAndSpeedFactorFallWithItsRadius) {
    // The second turn, from the 12 m street along z = 360 into the one along x = 240, with
    // that street at widths from 12 to 24 m: the same approach, wider arcs.
    RaceLinePlanner::Settings s;
    s.maxBrakeRatio = 100.f;  // the brake as the profile asks for it
    float radius = 0.f, speed = 0.f, brake = 0.f;
    for (float width : {12.f, 16.f, 20.f, 24.f}) {
        SCOPED_TRACE(width);
        CityMap map = City();
        for (auto& street : map.northSouth)
            if (street.at == 240.f) street.width = width;
        std::string error;
        const auto plan = RaceLinePlanner::Make(map, s, error);
        ASSERT_TRUE(plan) << error;
        const auto& corner = plan->corners[1];
        ASSERT_EQ(corner.crossing, Vector2(240.f, 360.f));
        const auto [brakeFactor, arcFactor] = Factors(*plan, 1);
        EXPECT_GT(corner.radius, radius);
        EXPECT_GT(corner.speed, speed);
        EXPECT_GT(brakeFactor, brake) << "a tighter corner is braked for harder";
        EXPECT_GE(arcFactor, brakeFactor) << "the arc does not brake again";
        radius = corner.radius;
        speed = corner.speed;
        brake = brakeFactor;
    }
}

TEST(RaceLinePlanner, BrakingPointsStandBeforeTheirCornersOnTheStraight) {
    const auto plan = Planned();
    for (std::size_t l = 0; l < plan.lanes.size(); ++l) {
        const auto& lane = plan.lanes[l];
        int braking = 0;
        for (std::size_t i = 0; i < lane.size(); ++i) {
            if (!lane[i].braking) continue;
            ++braking;
            const auto& next = lane[(i + 1) % lane.size()];
            SCOPED_TRACE(testing::Message() << "lane " << l << " point " << i);
            EXPECT_LT(lane[i].corner, 0) << "on the straight, not in a corner";
            ASSERT_GE(next.corner, 0) << "the next point starts the corner it brakes for";
            EXPECT_GT(lane[i].speed, next.speed) << "faster than the corner";
            // The driver brakes while it heads for a slower point, so from here to the corner.
            EXPECT_LT(next.waypoint.speed, lane[i].waypoint.speed) << "heading for the corner brakes";
            EXPECT_LT(next.waypoint.speed, 1.f);
            // Towards the corner: the corner's entry lies ahead along the way in.
            const Vector2 in = plan.corners[static_cast<std::size_t>(next.corner)].in;
            EXPECT_GT(glm::dot(next.waypoint.at - lane[i].waypoint.at, in), 10.f);
        }
        EXPECT_EQ(braking, 8) << "one braking point a corner";
    }
}

TEST(RaceLinePlanner, LanesKeepApartThroughTheCornersAndOnTheStraights) {
    RaceLinePlanner::Settings s;
    const auto plan = Planned(s);
    // Each lane's point nearest to a point of the next lane is at least the corner spacing away.
    for (std::size_t l = 0; l + 1 < plan.lanes.size(); ++l) {
        float nearest = 1e9f;
        for (const auto& a : plan.lanes[l])
            for (const auto& b : plan.lanes[l + 1]) nearest = std::min(nearest, glm::length(a.waypoint.at - b.waypoint.at));
        EXPECT_GE(nearest, s.laneSpacing * 0.99f) << "lanes " << l << " and " << l + 1;
    }
}

TEST(RaceLinePlanner, RewritesOnlyTheLanesOfTheMapText) {
    const std::string text = "{\n  \"race\": {\n    \"aiLanes\": [\n      {\"waypoints\": [[1, [2]]]}\n    ],\n    \"x\": 1\n  }\n}\n";
    std::string error;
    const auto out = RaceLinePlanner::Rewrite(text, "[]", error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(*out, "{\n  \"race\": {\n    \"aiLanes\": [],\n    \"x\": 1\n  }\n}\n");
    EXPECT_FALSE(RaceLinePlanner::Rewrite("{\"race\": {}}", "[]", error));
    EXPECT_NE(error.find("aiLanes"), std::string::npos);
    EXPECT_FALSE(RaceLinePlanner::Rewrite("{\"aiLanes\": [[1]", "[]", error));
    EXPECT_NE(error.find("not closed"), std::string::npos);
}

TEST(RaceLinePlanner, APropOnTheLineIsReportedWithTheLaneAndPlace) {
    CityMap map = City();
    // A ramp across the loop's longest straight.
    map.ramps.push_back({Vector2(0.f, 100.f), 0.f, 24.f, 12.f, 2.f, 0.f});
    std::string error;
    EXPECT_FALSE(RaceLinePlanner::Make(map, {}, error));
    EXPECT_NE(error.find("leaves the open road"), std::string::npos) << error;
    EXPECT_NE(error.find("lane 1"), std::string::npos) << error;
}

} // namespace
} // namespace tv
