/*
 * Checks how cars are ranked, how laps lead to the finish screen, and how the race state is reset.
 * Records reach the manager in two ways: tests pass them in directly, or trackers on cars moved
 * along a straight line produce them. The first frame starts the race afresh and drops existing
 * records, so tests run it before reporting anything. The finish takes two steps on a shared lap
 * value: the third lap marks it as pending, and the manager's next frame shows the screen and
 * marks it as shown. Lap, finished flag and manager instance are held per engine, so tests can
 * also set them by hand.
 */
#include "race/RankManager.h"
#include "shell/RaceTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "race/Player.h"
#include "race/StuntDetect.h"
#include "race/TrackPoint.h"
#include "race/WaypointsManager.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Waypoints lie 10 m apart along z: number 5 is at 50 m and the last one, number 59, at 590 m.
Vector3 LinePoint(int k) { return Vector3(0.f, 0.f, 10.f * static_cast<float>(k)); }

/// A race scene: the race UI with its texts and the race clock, the hidden finish screen,
/// the rank manager, a straight 60-waypoint race line, and cars that are plain tagged
/// objects moved by the test.
struct RaceRig {
    // Declared first because the objects below are created from it while the members are being
    // built.
    Engine engine;
    GameObject& raceUi = engine.CreateGameObject("RaceUI");
    GameObject& finishScreen = engine.CreateGameObject("afterFinishScreen");
    RankManager* manager = nullptr;

    // Runs no frame, so a test can add cars before the race starts. Passing false leaves the
    // manager's widget fields unset.
    explicit RaceRig(bool withWidgets = true) {
        finishScreen.SetActive(false);
        GameObject& object = engine.CreateGameObject("RankManager");
        manager = &object.AddComponent<RankManager>([&](RankManager& m) {
            if (!withWidgets) return;
            m.RaceUI = &raceUi;
            m.afterFinishScreen = &finishScreen;
            m.ranks = AddText(raceUi, "ranks");
            m.lapCounter = AddText(raceUi, "lapCounter");
            // The place and the clock texts get fixed values that no running race would produce
            // here, so the finish test can tell copied text from computed results.
            m.userPos = AddText(raceUi, "userPos", "3");
            m.userTimeMin = AddText(raceUi, "min", "01");
            m.userTimeSec = AddText(raceUi, "sec", "23");
            m.userTimeMil = AddText(raceUi, "mil", "45");
            m.placeText = AddText(finishScreen, "placeText");
            m.placeTime = AddText(finishScreen, "placeTime");
            m.placeJumps = AddText(finishScreen, "placeJumps");
            m.placeDrifts = AddText(finishScreen, "placeDrifts");
            m.placeScore = AddText(finishScreen, "placeScore");
        });
        GameObject& line = engine.CreateGameObject("Track Waypoints");
        line.AddComponent<WaypointsManager>();
        // Each waypoint is a child of the line object and is named after its number.
        for (int k = 0; k < 60; ++k)
            engine.CreateGameObject(std::to_string(k), &line.transform()).transform().SetPosition(LinePoint(k));
    }
    ~RaceRig() {
    }

    // The text object belongs to the engine, and being a child of `parent` it is hidden along with
    // that screen. The returned pointer is only for wiring it up.
    Text* AddText(GameObject& parent, const std::string& name, const std::string& text = {}) {
        Text& t = engine.CreateGameObject(name, &parent.transform()).AddComponent<Text>();
        t.text = text;
        return &t;
    }
    const std::string& TextOf(const Ref<Text>& t) const { return t->text; }

    TrackPoint& AddCar(const std::string& name, const std::string& tag, float z = 0.f) {
        GameObject& car = engine.CreateGameObject(name);
        car.SetTag(tag);
        // The position is set before the tracker is added, so the tracker starts with the car
        // already in its place.
        car.transform().SetPosition(Vector3(0.f, 0.f, z));
        return car.AddComponent<TrackPoint>();
    }
    void Frame() { engine.RunFrame(kFrame); }
    // Puts the car on the end point of its current segment and runs a frame so the tracker can
    // advance: from index 12 it goes to 130 m. At index 59 the target is held at 59, the last
    // waypoint there is.
    void DriveOneSegment(TrackPoint& t) {
        t.transform().SetPosition(LinePoint(std::min(t.activeWaypointIndex + 1, 59)));
        Frame();
    }
    // Tests the condition before each step, so a condition that already holds moves nothing. The
    // limit of 500 steps, several laps' worth, turns a stuck tracker into a failed test instead of
    // an endless loop.
    bool DriveUntil(TrackPoint& t, const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) DriveOneSegment(t);
        return done();
    }
};

// `key` is the progress key and not a bare waypoint number. In the cases below the hundreds give
// the lap and the rest the segment, so 158 is lap 1 and 207 is lap 2.
Player Record(std::string name, int key, float distance, std::string tag = "Untagged") {
    Player p;
    p.name = std::move(name);
    p.tag = std::move(tag);
    p.activeWaypointIndex = key;
    p.distanceToWaypoint = distance;
    return p;
}

std::vector<std::string> Order(const std::vector<Player>& players) {
    std::vector<std::string> out;
    for (const Player& p : players) out.push_back(p.name);
    return out;
}

TEST(Player, TextFormIsTheProgressKeyThenTheName) {
    EXPECT_EQ(Record("Car 2", 205, 3.f).ToString(), "205__Car 2");
}

TEST(RankManager, RanksByProgressThenNearnessToTheSegmentEndThenFirstReport) {
    struct Case {
        const char* what;
        std::vector<Player> reports;  // in report order
        // Best car first, while the next field holds the order in which cars were first reported;
        // the manager has to keep both.
        std::vector<std::string> standings;
        std::vector<std::string> firstReportOrder;
        // Place of the car tagged as the player, counted from 1, as the text widget shows it.
        const char* playerPlace;
    };
    // In the third case the three cars share key 105 with 8, 2 and 5 m to go, which gives B, P, A
    // and place 2 for the player. Equal distances fall back to the order of first report, and a
    // replaced record doesn't lose its position in that order.
    const Case cases[] = {
        {"a later lap beats a nearer car",
         {Record("A", 158, 0.5f), Record("P", 207, 9.f, "Igrok")},
         {"P", "A"}, {"A", "P"}, "1"},
        {"a later segment beats a nearer car",
         {Record("P", 112, 1.f, "Igrok"), Record("B", 113, 9.f)},
         {"B", "P"}, {"P", "B"}, "2"},
        {"on one segment the nearer car leads",
         {Record("A", 105, 8.f), Record("B", 105, 2.f), Record("P", 105, 5.f, "Igrok")},
         {"B", "P", "A"}, {"A", "B", "P"}, "2"},
        {"a full tie goes to the first report",
         {Record("A", 105, 3.f), Record("P", 105, 3.f, "Igrok"), Record("B", 105, 3.f)},
         {"A", "P", "B"}, {"A", "P", "B"}, "2"},
        {"a replaced record keeps its place in a tie",
         {Record("P", 105, 3.f, "Igrok"), Record("A", 105, 3.f), Record("P", 105, 3.f, "Igrok")},
         {"P", "A"}, {"P", "A"}, "1"},
        {"a replaced record counts with its new values",
         {Record("A", 105, 3.f), Record("P", 105, 3.f, "Igrok"), Record("A", 104, 1.f)},
         {"P", "A"}, {"A", "P"}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceRig rig;
        // The first frame clears the records, so reporting before it would lose them.
        rig.Frame();
        for (const Player& p : c.reports) rig.manager->SetRank(p);
        EXPECT_EQ(Order(rig.manager->standings()), c.standings);
        EXPECT_EQ(Order(rig.manager->players), c.firstReportOrder);
        // No frame runs after the last report, so the place text has to be updated by the report
        // itself.
        EXPECT_EQ(rig.TextOf(rig.manager->ranks), c.playerPlace);
    }
}

TEST(RankManager, ALaterReportReplacesTheCarsRecord) {
    RaceRig rig;
    rig.Frame();
    rig.manager->SetRank(Record("A", 101, 4.f));
    rig.manager->SetRank(Record("B", 101, 2.f));
    rig.manager->SetRank(Record("A", 103, 7.f));
    ASSERT_EQ(rig.manager->players.size(), 2u);
    // The new record takes over the old one's slot: A is still first in the list, although B was
    // reported in between.
    EXPECT_EQ(rig.manager->players[0].activeWaypointIndex, 103);
    EXPECT_FLOAT_EQ(rig.manager->players[0].distanceToWaypoint, 7.f);
}

TEST(RankManager, TrackersRankTheirCarsAndThePlayersPlaceFollowsTheRace) {
    RaceRig rig;
    rig.AddCar("AI 1", "Untagged", 15.f);  // segment 1, 5 m to go
    TrackPoint& player = rig.AddCar("Player", RankManager::kPlayerTag, 12.f);  // segment 1, 8 m
    rig.AddCar("AI 2", "Untagged", 3.f);  // segment 0
    // A quarter of a second gives the trackers time to report.
    for (int i = 0; i < 15; ++i) rig.Frame();
    EXPECT_EQ(Order(rig.manager->standings()), (std::vector<std::string>{"AI 1", "Player", "AI 2"}));
    EXPECT_EQ(rig.TextOf(rig.manager->ranks), "2");

    // Now 2 m from the end of segment 1, against 5 m for AI 1, so the order of the first two swaps
    // on distance alone.
    player.transform().SetPosition(Vector3(0.f, 0.f, 18.f));
    for (int i = 0; i < 15; ++i) rig.Frame();
    EXPECT_EQ(Order(rig.manager->standings()), (std::vector<std::string>{"Player", "AI 1", "AI 2"}));
    EXPECT_EQ(rig.TextOf(rig.manager->ranks), "1");
}

TEST(RankManager, FinishingTheSecondLapShowsTheFinishScreenTheNextFrame) {
    RaceRig rig;
    TrackPoint& player = rig.AddCar("Player", RankManager::kPlayerTag);
    rig.Frame();
    EXPECT_EQ(rig.TextOf(rig.manager->lapCounter), "1");
    // The finish screen reads these engine-wide totals: 1250 for drifts and 340 for jumps make a
    // score of 1590.
    StuntDetect::drift(rig.engine) = 1250;
    StuntDetect::jump(rig.engine) = 340;
    ASSERT_TRUE(rig.DriveUntil(player, [&] { return player.lapCounter == 2; }));
    // The tracker's lap count has just changed; the counter on screen gets one more frame to
    // follow.
    rig.Frame();
    EXPECT_EQ(rig.TextOf(rig.manager->lapCounter), "2");

    // Stops on the last waypoint with the second lap still counted, so the next frame can be
    // checked on its own.
    ASSERT_TRUE(rig.DriveUntil(player, [&] { return player.activeWaypointIndex == 59; }));
    EXPECT_EQ(RankManager::lap(rig.engine), 2);
    rig.Frame();  // the lap-end segment: the third lap counts
    EXPECT_EQ(player.lapCounter, 3);
    EXPECT_EQ(RankManager::lap(rig.engine), RankManager::kLapFinishPending);
    EXPECT_FALSE(RankManager::isFinished(rig.engine));
    EXPECT_FALSE(rig.finishScreen.activeSelf());
    EXPECT_EQ(rig.TextOf(rig.manager->lapCounter), "2");  // never shows 3

    rig.Frame();
    EXPECT_TRUE(RankManager::isFinished(rig.engine));
    EXPECT_EQ(RankManager::lap(rig.engine), RankManager::kLapFinishShown);
    // Joined from the three clock texts the rig filled in, not worked out from the time driven.
    EXPECT_EQ(rig.manager->allTime, "01:23:45");
    EXPECT_EQ(rig.TextOf(rig.manager->placeTime), "01:23:45");
    // This is the text the rig gave `userPos`. The result below has the ranked place instead,
    // which is 1 because the player is the only car.
    EXPECT_EQ(rig.TextOf(rig.manager->placeText), "3");
    EXPECT_EQ(rig.TextOf(rig.manager->placeJumps), "340");
    EXPECT_EQ(rig.TextOf(rig.manager->placeDrifts), "1250");
    EXPECT_EQ(rig.TextOf(rig.manager->placeScore), "1590");
    EXPECT_DOUBLE_EQ(rig.engine.time().timeScale, 0.75);
    EXPECT_TRUE(rig.finishScreen.activeSelf());
    EXPECT_FALSE(rig.raceUi.activeSelf());
    // The result of the finish frame, as the results and the records read it.
    const RaceResult* result = rig.manager->result();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->finished);
    EXPECT_EQ(result->place, 1);
    // The stored time comes from the scene clock, so it is independent of the "01:23:45" that is
    // kept as text.
    EXPECT_EQ(result->time, RaceTime::FromSceneClock(result->sceneSeconds));
    EXPECT_EQ(RaceTime::finish(rig.engine).time, result->time);
    EXPECT_EQ(result->timeText, "01:23:45");
    EXPECT_EQ(result->jumps, 340);
    EXPECT_EQ(result->drifts, 1250);
    EXPECT_EQ(result->score, 1590);
    ASSERT_EQ(result->cars.size(), 1u);
    EXPECT_EQ(result->cars[0].name, "Player");
    EXPECT_FALSE(result->cars[0].ai);
    // Completed laps: the tracker's counter starts at 1 and stands at 3 when the second lap is
    // done.
    EXPECT_EQ(result->cars[0].laps, 2);
    EXPECT_EQ(result->cars[0].progress, 307);

    // Shown once: later frames leave the screen as it is.
    rig.manager->userTimeMin->text = "09";
    for (int i = 0; i < 5; ++i) rig.Frame();
    EXPECT_EQ(rig.manager->allTime, "01:23:45");
    EXPECT_EQ(RankManager::lap(rig.engine), RankManager::kLapFinishShown);
}

TEST(RankManager, ThePlaceIsFrozenAfterTheFinish) {
    RaceRig rig;
    rig.Frame();
    rig.manager->SetRank(Record("Player", 307, 1.f, RankManager::kPlayerTag));
    rig.manager->SetRank(Record("AI 1", 250, 1.f));
    ASSERT_EQ(rig.TextOf(rig.manager->ranks), "1");
    // Sets the pending mark by hand, as if the last lap had just been counted, so no car has to be
    // driven round.
    RankManager::lap(rig.engine) = RankManager::kLapFinishPending;
    rig.Frame();
    ASSERT_TRUE(RankManager::isFinished(rig.engine));

    // With 310 against 307 the AI car passes the player in the standings, which go on updating.
    // The place on screen must not follow and stays "1".
    rig.manager->SetRank(Record("AI 1", 310, 1.f));
    EXPECT_EQ(Order(rig.manager->standings()), (std::vector<std::string>{"AI 1", "Player"}));
    EXPECT_EQ(rig.TextOf(rig.manager->ranks), "1");
}

TEST(RankManager, TheFirstFrameStartsTheRaceAfresh) {
    Engine engine;
    RankManager::lap(engine) = RankManager::kLapFinishShown;
    RankManager::isFinished(engine) = true;
    auto& manager = engine.CreateGameObject("RankManager").AddComponent<RankManager>();
    // The manager registers itself as soon as it is added, before any frame has run.
    EXPECT_EQ(RankManager::instance(engine).get(), &manager);
    // Stands for a record reported before the start; the first frame has to drop it along with the
    // stale finish state set above.
    manager.players.push_back(Record("Leftover", 100, 0.f));
    engine.RunFrame(kFrame);
    EXPECT_EQ(RankManager::lap(engine), 1);
    EXPECT_FALSE(RankManager::isFinished(engine));
    EXPECT_TRUE(manager.players.empty());
    // Destroying the manager has to empty the shared reference too, so nobody finds a manager that
    // is gone.
    engine.DestroyImmediate(manager.gameObject());
    EXPECT_FALSE(RankManager::instance(engine));
}

TEST(RankManager, ASceneLoadRestoresTheInitialClassWideState) {
    RaceRig rig;
    RankManager::lap(rig.engine) = RankManager::kLapFinishPending;
    RankManager::isFinished(rig.engine) = true;
    ASSERT_TRUE(RankManager::instance(rig.engine));
    ASSERT_TRUE(WaypointsManager::instance(rig.engine));
    // Both manager objects still exist at this point, so the empty references come from the reset
    // itself and not from their destruction.
    rig.engine.shared().ResetForSceneLoad();  // as a scene load does
    EXPECT_FALSE(RankManager::instance(rig.engine));
    EXPECT_FALSE(WaypointsManager::instance(rig.engine));
    EXPECT_EQ(RankManager::lap(rig.engine), 1);
    EXPECT_FALSE(RankManager::isFinished(rig.engine));
}

TEST(RankManager, UnsetWidgetsAreReportedOnceAndTheRaceStillFinishes) {
    // Created before the rig so that it also catches messages logged while the scene is being
    // built.
    LogCapture log;
    RaceRig rig(false);
    rig.Frame();
    rig.manager->SetRank(Record("Player", 101, 1.f, RankManager::kPlayerTag));
    // A second report uses the unset place text again, so a message logged on each use would be
    // counted twice and fail the check below.
    rig.manager->SetRank(Record("Player", 102, 1.f, RankManager::kPlayerTag));
    rig.Frame();
    RankManager::lap(rig.engine) = RankManager::kLapFinishPending;
    rig.Frame();
    EXPECT_TRUE(RankManager::isFinished(rig.engine));
    EXPECT_EQ(RankManager::lap(rig.engine), RankManager::kLapFinishShown);
    EXPECT_DOUBLE_EQ(rig.engine.time().timeScale, 0.75);
    // Three unset clock texts count as empty, which leaves just the two separators.
    EXPECT_EQ(rig.manager->allTime, "::");
    for (const char* field : {"ranks", "lapCounter", "userTimeMin", "placeScore", "afterFinishScreen", "RaceUI"})
        EXPECT_EQ(log.count(std::string("RankManager on 'RankManager': ") + field + " is not set"), 1) << field;
}

} // namespace
} // namespace tv
