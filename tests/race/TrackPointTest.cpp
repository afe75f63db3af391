/*
 * Checks how cars are followed along a race line, mostly by placing plain objects on waypoints and
 * running frames, with no driving physics. TrackRig builds an engine with an optional rank manager
 * and an optional line, and AddCar puts a tracker into it. The tests then move the car's
 * transform, call Frame and read the tracker's index, marker, distance and lap, along with what
 * the rank manager received. Positions have to be set before the frame that is meant to see them.
 * Two tests cover the waypoint list itself: its order and its storage.
 */
#include "race/TrackPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/ui/Text.h"
#include "race/RankManager.h"
#include "race/WaypointsManager.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Waypoint k of the test line: straight down +Z, 10 m apart.
Vector3 LinePoint(int k) { return Vector3(0.f, 0.f, 10.f * static_cast<float>(k)); }

/// A race scene without cars' physics: a rank manager (unless left out), then a race line of
/// `waypointCount` waypoints (unless negative: no line at all). Cars are plain tagged
/// objects that the test moves between frames.
struct TrackRig {
    Engine engine;
    RankManager* ranks = nullptr;
    WaypointsManager* line = nullptr;

    // The default of 60 gives waypoints 0 to 59, just enough for a full lap, since the lap counts
    // at waypoint 59. With -1 the pointer `line` stays null, while 0 creates the manager with no
    // children, which is a different case for the tracker.
    explicit TrackRig(int waypointCount = 60, bool withRankManager = true) {
        if (withRankManager) {
            GameObject& ui = engine.CreateGameObject("RaceUI");
            Text& place = engine.CreateGameObject("Place", &ui.transform()).AddComponent<Text>();
            Text& lap = engine.CreateGameObject("Lap", &ui.transform()).AddComponent<Text>();
            ranks = &engine.CreateGameObject("RankManager").AddComponent<RankManager>([&](RankManager& m) {
                m.ranks = &place;
                m.lapCounter = &lap;
            });
        }
        if (waypointCount < 0) return;
        GameObject& root = engine.CreateGameObject("Track Waypoints");
        line = &root.AddComponent<WaypointsManager>();
        for (int k = 0; k < waypointCount; ++k)
            engine.CreateGameObject(std::to_string(k), &root.transform()).transform().SetPosition(LinePoint(k));
    }
    ~TrackRig() {
    }

    TrackPoint& AddCar(const std::string& name, const std::string& tag = "Untagged",
                       const Vector3& at = Vector3(0.f)) {
        GameObject& car = engine.CreateGameObject(name);
        car.SetTag(tag);
        // The position is set before the tracker is added, so its first frame already sees the car
        // where the test wants it.
        car.transform().SetPosition(at);
        return car.AddComponent<TrackPoint>();
    }
    void Frame(double dt = kFrame) { engine.RunFrame(dt); }
    /// Puts the car on the end of its current segment and runs a frame.
    void DriveOneSegment(TrackPoint& t) {
        // The clamp matters on the last segment: at index 59 the next waypoint would be 60, so the
        // car is put on waypoint 59 at z = 590. While the list is still empty `last` is -1 and the
        // car goes to z = -10, behind the start. `line` must not be null here.
        const int last = static_cast<int>(line->waypoints.size()) - 1;
        t.transform().SetPosition(LinePoint(std::min(t.activeWaypointIndex + 1, last)));
        Frame();
    }
    /// Drives segment by segment until `done`; false if it takes more than 500 frames.
    bool DriveUntil(TrackPoint& t, const std::function<bool()>& done) {
        // The condition is tested before each move, so a car that already meets it does not move.
        // It is asked once more after the loop, so a goal reached by the 500th move still counts.
        for (int i = 0; i < 500 && !done(); ++i) DriveOneSegment(t);
        return done();
    }
};

std::vector<std::string> Names(const std::vector<Ref<GameObject>>& objects) {
    std::vector<std::string> out;
    // A reference whose object is gone gives a placeholder instead of being followed, so a stale
    // entry shows up as a readable mismatch.
    for (const auto& o : objects) out.push_back(o ? o->name : "<gone>");
    return out;
}

TEST(WaypointsManager, TheLineIsEveryActiveObjectBelowItInHierarchyOrder) {
    Engine engine;
    GameObject& root = engine.CreateGameObject("Track Waypoints");
    auto& line = root.AddComponent<WaypointsManager>();
    EXPECT_EQ(WaypointsManager::instance(engine).get(), &line);
    auto add = [&](const char* name, GameObject& parent) -> GameObject& {
        return engine.CreateGameObject(name, &parent.transform());
    };
    GameObject& a = add("A", root);
    add("A1", a);
    add("A2", a);
    GameObject& b = add("B", root);
    add("B1", b);
    add("C", root);
    // Switching off B must also drop B1, which is itself still active but sits under an inactive
    // parent. The root is not part of its own line, and each parent comes before its children.
    b.SetActive(false);

    engine.RunFrame(kFrame);
    EXPECT_EQ(Names(line.waypoints), (std::vector<std::string>{"A", "A1", "A2", "C"}));

    b.SetActive(true);
    // Child 0 of A is A1. Only that leaf leaves the list, while B and B1 return to their old place
    // between A2 and C rather than to the end.
    a.transform().GetChild(0)->gameObject().SetActive(false);
    engine.RunFrame(kFrame);
    EXPECT_EQ(Names(line.waypoints), (std::vector<std::string>{"A", "A2", "B", "B1", "C"}));

    engine.DestroyImmediate(root);
    EXPECT_FALSE(WaypointsManager::instance(engine));
}

TEST(WaypointsManager, RebuildingEveryFrameReusesTheListsStorage) {
    TrackRig rig(60);
    rig.Frame();
    ASSERT_EQ(rig.line->waypoints.size(), 60u);
    // Address and capacity are taken after the first frame, because filling the list for the first
    // time may allocate. From then on, 30 rebuilds of the same 60 entries must leave both
    // unchanged.
    const auto* storage = rig.line->waypoints.data();
    const auto capacity = rig.line->waypoints.capacity();
    for (int i = 0; i < 30; ++i) rig.Frame();
    EXPECT_EQ(rig.line->waypoints.data(), storage);
    EXPECT_EQ(rig.line->waypoints.capacity(), capacity);
    EXPECT_EQ(rig.line->waypoints.size(), 60u);
}

TEST(TrackPoint, CreatesItsMarkerNamedAfterTheCar) {
    TrackRig rig;
    TrackPoint& t = rig.AddCar("Car 3");
    rig.Frame();
    ASSERT_TRUE(t.trackPoint);
    EXPECT_EQ(t.trackPoint->name, "TrackPoint_Car 3");
    EXPECT_EQ(rig.engine.Find("TrackPoint_Car 3"), t.trackPoint.get());
}

TEST(TrackPoint, ProjectsTheCarOntoItsSegmentAndNoFurtherThanItsEnds) {
    struct Case {
        Vector3 car;
        Vector3 marker;
        float distanceToEnd;
    };
    // Segment 0 runs diagonally from the origin to (10, 0, 10), 14.14 m long.
    const Case cases[] = {
        {{10.f, 0.f, 0.f}, {5.f, 0.f, 5.f}, 7.0711f},   // beside the middle
        {{0.f, 6.f, 4.f}, {2.f, 0.f, 2.f}, 11.3137f},   // above and beside
        {{-8.f, 0.f, -8.f}, {0.f, 0.f, 0.f}, 14.1421f}, // behind the start
        {{-5.f, 0.f, 3.f}, {0.f, 0.f, 0.f}, 14.1421f},  // projects onto the start itself
    };
    for (const Case& c : cases) {
        // Zero waypoints leaves the root in place but childless, so the test can hang its own
        // diagonal pair below it. The first stays at the origin because its position is not set.
        TrackRig rig(0);
        GameObject& root = *rig.engine.Find("Track Waypoints");
        rig.engine.CreateGameObject("0", &root.transform());
        rig.engine.CreateGameObject("1", &root.transform()).transform().SetPosition(Vector3(10.f, 0.f, 10.f));
        TrackPoint& t = rig.AddCar("Car", "Untagged", c.car);
        rig.Frame();
        SCOPED_TRACE(testing::Message() << "car at " << c.car.x << "," << c.car.y << "," << c.car.z);
        EXPECT_EQ(t.activeWaypointIndex, 0);
        EXPECT_EQ(t.lineStart, Vector3(0.f));
        EXPECT_EQ(t.lineEnd, Vector3(10.f, 0.f, 10.f));
        EXPECT_NEAR(math::Distance(t.trackPoint->transform().position(), c.marker), 0.f, 1e-4f);
        EXPECT_NEAR(t.distanceToEndPoint, c.distanceToEnd, 1e-3f);
    }
}

TEST(TrackPoint, MovesOnInTheFrameItsProjectionComesWithinACentimetreOfTheSegmentEnd) {
    struct Case {
        float carZ;
        int index;
    };
    // Segment 0 ends at z = 10. At 9.98 there are 0.02 m left and the index stays; at 9.995 only
    // 0.005 m are left and it moves on. At 14 the projection is held at the end, so the distance
    // is 0 and the index rises by one. The 3 m sideways offset does not affect the projection.
    const Case cases[] = {{9.98f, 0}, {9.995f, 1}, {10.f, 1}, {14.f, 1}};
    for (const Case& c : cases) {
        TrackRig rig;
        TrackPoint& t = rig.AddCar("Car", "Untagged", Vector3(3.f, 0.f, c.carZ));
        rig.Frame();
        EXPECT_EQ(t.activeWaypointIndex, c.index) << "car at z = " << c.carZ;
    }
}

TEST(TrackPoint, ACarDrivingBackwardsDoesNotGoBackASegment) {
    TrackRig rig;
    TrackPoint& t = rig.AddCar("Car");
    ASSERT_TRUE(rig.DriveUntil(t, [&] { return t.activeWaypointIndex == 3; }));
    // Segment 3 runs from z = 30 to z = 40, so all these positions lie before its start. The
    // marker is held at waypoint 3 and the full 10 m remain, however far back the car goes.
    for (float z : {28.f, 20.f, 5.f, -40.f}) {
        t.transform().SetPosition(Vector3(1.f, 0.f, z));
        rig.Frame();
        EXPECT_EQ(t.activeWaypointIndex, 3) << "car at z = " << z;
        EXPECT_EQ(t.trackPoint->transform().position(), LinePoint(3));
        EXPECT_FLOAT_EQ(t.distanceToEndPoint, 10.f);
    }
}

TEST(TrackPoint, AShortcutAdvancesOnlyOneSegmentPerFrame) {
    TrackRig rig;
    TrackPoint& t = rig.AddCar("Car", "Untagged", LinePoint(20) + Vector3(2.f, 0.f, 0.f));
    // The car stands level with waypoint 20, at z = 200. Segments 0 to 19 end at or before it, so
    // each frame finishes exactly one of them and the index equals the frame number.
    for (int frame = 1; frame <= 20; ++frame) {
        rig.Frame();
        ASSERT_EQ(t.activeWaypointIndex, frame);
    }
    // Segment 20 starts at the car, 10 m from its end: no further.
    for (int frame = 0; frame < 5; ++frame) rig.Frame();
    EXPECT_EQ(t.activeWaypointIndex, 20);
    EXPECT_FLOAT_EQ(t.distanceToEndPoint, 10.f);
}

TEST(TrackPoint, ALapCountsAtWaypoint59AndTheNextLapStartsAtWaypoint7) {
    TrackRig rig;
    TrackPoint& player = rig.AddCar("Player", RankManager::kPlayerTag);
    ASSERT_TRUE(rig.DriveUntil(player, [&] { return player.activeWaypointIndex == 59; }));
    EXPECT_EQ(player.lapCounter, 1);
    EXPECT_EQ(RankManager::lap(rig.engine), 1);

    // The lap-end segment has no length: the lap counts in the frame after it is entered.
    rig.Frame();
    EXPECT_EQ(player.lapCounter, 2);
    EXPECT_EQ(player.activeWaypointIndex, 7);
    EXPECT_EQ(RankManager::lap(rig.engine), 2);

    // The second lap enters at 7 and needs 52 moves to reach 59, against 59 moves for the first.
    // The counter must still read 2 on arrival, because only the following frame closes the lap.
    ASSERT_TRUE(rig.DriveUntil(player, [&] { return player.activeWaypointIndex == 59; }));
    EXPECT_EQ(player.lapCounter, 2);
    rig.Frame();
    EXPECT_EQ(player.lapCounter, 3);
    EXPECT_EQ(player.activeWaypointIndex, 7);
    EXPECT_EQ(RankManager::lap(rig.engine), RankManager::kLapFinishPending);
}

TEST(TrackPoint, AnOpponentsLapsDoNotMoveTheRaceOn) {
    TrackRig rig;
    TrackPoint& ai = rig.AddCar("AI 1", "Untagged");
    // The car's own counter starts at 1, so 3 is the value at which the player's car sets the
    // finish pending in the test above. For this tag the race lap has to stay at 1, even after one
    // lap more.
    ASSERT_TRUE(rig.DriveUntil(ai, [&] { return ai.lapCounter == 3; }));
    EXPECT_EQ(ai.activeWaypointIndex, 7);
    EXPECT_EQ(RankManager::lap(rig.engine), 1);
    ASSERT_TRUE(rig.DriveUntil(ai, [&] { return ai.lapCounter == 4; }));
    rig.Frame();
    EXPECT_EQ(RankManager::lap(rig.engine), 1);
    EXPECT_FALSE(RankManager::isFinished(rig.engine));
}

TEST(TrackPoint, ReportsWhenMoreThanAFifthOfASecondHasPassedAndNotWhilePaused) {
    TrackRig rig;
    TrackPoint& t = rig.AddCar("Car 2", "AI", Vector3(0.f, 0.f, 14.f));
    constexpr double kStep = 0.0625;  // exact in binary: 3 frames 0.1875 s, 4 frames 0.25 s
    for (int i = 0; i < 3; ++i) rig.Frame(kStep);
    EXPECT_TRUE(rig.ranks->players.empty());
    EXPECT_FLOAT_EQ(t.timePassed, 0.1875f);

    rig.Frame(kStep);
    ASSERT_EQ(rig.ranks->players.size(), 1u);
    const Player& record = rig.ranks->players[0];
    EXPECT_EQ(record.name, "Car 2");
    EXPECT_EQ(record.tag, "AI");
    EXPECT_EQ(record.activeWaypointIndex, 101);  // lap 1, segment 1
    // The car at z = 14 leaves segment 0 in the first frame. On segment 1, which ends at z = 20,
    // it has 6 m to go.
    EXPECT_FLOAT_EQ(record.distanceToWaypoint, 6.f);
    // The timer goes back to exactly zero; the 0.05 s beyond the fifth of a second is not carried
    // over.
    EXPECT_EQ(t.timePassed, 0.f);

    rig.engine.SetTimeScale(0.0);
    // Moving to z = 17 would change the reported distance from 6 to 3, so an unchanged record
    // proves that no report was made. The 20 frames add up to 1.25 s of real steps, enough for
    // several reports if time were running.
    t.transform().SetPosition(Vector3(0.f, 0.f, 17.f));
    for (int i = 0; i < 20; ++i) rig.Frame(kStep);
    EXPECT_EQ(t.timePassed, 0.f);
    EXPECT_FLOAT_EQ(rig.ranks->players[0].distanceToWaypoint, 6.f);
}

TEST(TrackPoint, WithoutARankManagerItOnlyCreatesItsMarker) {
    TrackRig rig(60, false);
    // The car stands on the end of segment 0, where a working tracker would move to index 1 in the
    // first frame. Index, timer and distance staying at zero shows that tracking never began, yet
    // the component remains enabled.
    TrackPoint& t = rig.AddCar("Car", RankManager::kPlayerTag, LinePoint(1));
    for (int i = 0; i < 30; ++i) rig.Frame();
    ASSERT_TRUE(t.trackPoint);
    EXPECT_EQ(t.trackPoint->transform().position(), Vector3(0.f));
    EXPECT_EQ(t.activeWaypointIndex, 0);
    EXPECT_EQ(t.timePassed, 0.f);
    EXPECT_EQ(t.distanceToEndPoint, 0.f);
    EXPECT_TRUE(t.enabled());
}

TEST(TrackPoint, AnIndexPastTheEndOfTheLineStopsTheTracker) {
    struct Case {
        const char* what;
        int waypoints;  // negative: no race line in the scene
        int stopsAt;
        const char* message;
    };
    const Case cases[] = {
        {"a line shorter than a lap", 5, 5, "waypoint index 5 is outside the race line of 5 waypoints"},
        {"an empty line", 0, 0, "waypoint index 0 is outside the race line of 0 waypoints"},
        {"no line at all", -1, 0, "the scene has no WaypointsManager"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        TrackRig rig(c.waypoints);
        TrackPoint& t = rig.AddCar("Car 7", RankManager::kPlayerTag);
        // Twenty frames last a third of a second, longer than the reporting interval, so a tracker
        // that had not stopped would have left a record. They also show that the message is logged
        // once and not per frame.
        for (int i = 0; i < 20; ++i) {
            // DriveOneSegment reads `line`, so without one only a plain frame can run. An empty
            // list has no waypoint to drive to either.
            if (rig.line && !rig.line->waypoints.empty()) rig.DriveOneSegment(t);
            else rig.Frame();
        }
        EXPECT_EQ(t.activeWaypointIndex, c.stopsAt);
        EXPECT_FALSE(t.enabled());
        EXPECT_EQ(log.count(c.message), 1);
        EXPECT_TRUE(log.contains("TrackPoint on 'Car 7'"));
        EXPECT_EQ(RankManager::lap(rig.engine), 1);
        // It stopped within a tenth of a second and never reported.
        EXPECT_TRUE(rig.ranks->players.empty());
    }
}

} // namespace
} // namespace tv
