/*
 * Loads the city's race and free ride scenes without a window, steps them at a fixed frame length
 * and checks the grid, who drives each car and what a race writes out. The scene tests build a
 * CityRun, which has already run one frame, so the cars exist when the test body starts. No test
 * drives to the finish to see its effects: the finished flag is set by hand, and the next frame or
 * scene load must react. Two slower tests let the autopilot drive, one to watch the cars over two
 * laps and one to compare the result files of two equal runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "content/CarCatalog.h"
#include "content/CityScene.h"
#include "content/ContentOptions.h"
#include "content/RaceResults.h"
#include "content/SceneCatalog.h"
#include "controls/MobileInputGet.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "race/FollowAI.h"
#include "race/RankManager.h"
#include "race/TrackPoint.h"
#include "race/VehicleMenu.h"
#include "race/WaypointsManager.h"
#include "shell/PrefKeys.h"
#include "vehicle/VehicleParent.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

/// One of the city's scenes as `torvane` loads it, headless, at 1/60 s frames.
struct CityRun {
    Engine engine;
    explicit CityRun(int index, ContentOptions o = {}) {
        SceneCatalog::RegisterAll(engine, o);
        engine.LoadScene(index);
        engine.RunFrame(1.0 / 60.0);  // the spawner acts at the first frame
    }
    // The pointers are borrowed from the engine, so use them only while this run and its loaded
    // scene live.
    std::vector<GameObject*> Cars() const {
        std::vector<GameObject*> cars;
        for (const auto& vp : engine.FindObjectsOfType<VehicleParent>()) cars.push_back(&vp->gameObject());
        return cars;
    }
};

TEST(CityRace, SpawnsThePlayerAndSevenAiCarsWithUniqueNamesOnTheirGroups) {
    CityRun run(CityScene::kRaceIndex);
    const auto cars = run.Cars();
    ASSERT_EQ(cars.size(), 8u);
    // Equal names collapse in the set: eight cars with one name used twice would leave seven
    // entries and fail the size check below.
    std::set<std::string> names;
    int players = 0;
    for (GameObject* car : cars) {
        names.insert(car->name);
        ASSERT_TRUE(car->GetComponent<TrackPoint>()) << car->name;
        auto ai = car->GetComponent<FollowAI>();
        ASSERT_TRUE(ai) << car->name;
        if (car->tag() == "Igrok") {
            ++players;
            EXPECT_FALSE(ai->enabled()) << "the player drives until the finish";
            EXPECT_TRUE(car->GetComponent<MobileInputGet>());
        } else {
            EXPECT_TRUE(ai->enabled());
            EXPECT_FALSE(car->GetComponent<MobileInputGet>()) << car->name;
        }
    }
    EXPECT_EQ(players, 1);
    EXPECT_EQ(names.size(), cars.size()) << "the ranking keys cars by name";

    // Grid slots 0-2 drive group 2, 3-4 group 3, 5 group 4, 6-7 group 1.
    const std::map<char, int> groupOfSlot{{'0', 2}, {'1', 2}, {'2', 2}, {'3', 3}, {'4', 3}, {'5', 4}, {'6', 1}};
    for (GameObject* car : cars) {
        if (car->tag() == "Igrok") continue;
        // The slot is the last character of the car's name, so a name ending in 4 must be on group
        // 3. An AI car whose name ends in anything but 0 to 6 stops the test.
        const auto it = groupOfSlot.find(car->name.back());
        ASSERT_NE(it, groupOfSlot.end()) << car->name;
        EXPECT_EQ(car->GetComponent<FollowAI>()->myWaypoint, it->second) << car->name;
    }
}

TEST(CityRace, HoldsTheRaceLineTheGroupsAndTheResetPoints) {
    CityRun run(CityScene::kRaceIndex);
    run.engine.RunFrame(1.0 / 60.0);
    ASSERT_TRUE(WaypointsManager::instance(run.engine));
    // A lower bound, so points can be added to the race line without changing the test.
    EXPECT_GE(WaypointsManager::instance(run.engine)->waypoints.size(), 60u);
    for (int g = 1; g <= 4; ++g)
        EXPECT_TRUE(run.engine.Find("Track Waypoints/" + std::to_string(g) + "/2")) << "group " << g;
    EXPECT_TRUE(RankManager::instance(run.engine));
    GameObject* restart = run.engine.Find("RestartButton");
    ASSERT_TRUE(restart);
}

TEST(CityFreeRide, HasThePlayerAloneAndNoRanking) {
    CityRun run(CityScene::kFreeRideIndex);
    const auto cars = run.Cars();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0]->tag(), "Igrok");
    EXPECT_FALSE(RankManager::instance(run.engine));
    EXPECT_FALSE(run.engine.Find("Track Waypoints"));
}

TEST(CityFreeRide, AfterAFinishedRaceThePlayerDrivesAgain) {
    CityRun run(CityScene::kRaceIndex);
    // isFinished hands out a reference to the flag of this engine, so it can be set directly. The
    // second scene must load in the same engine; a new CityRun would not carry the flag over and
    // the test would prove nothing.
    RankManager::isFinished(run.engine) = true;  // as the finish leaves it
    run.engine.LoadScene(CityScene::kFreeRideIndex);
    run.engine.RunFrame(1.0 / 60.0);
    EXPECT_FALSE(RankManager::isFinished(run.engine));
}

TEST(CityRace, AutopilotHandsThePlayersCarToItsDriverFromTheStart) {
    ContentOptions o;
    o.autopilot = true;
    CityRun run(CityScene::kRaceIndex, o);
    GameObject* player = run.engine.FindWithTag("Igrok");
    ASSERT_TRUE(player);
    run.engine.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(player->GetComponent<FollowAI>()->enabled());
}

TEST(CityRace, AtTheFinishThePlayersCarIsHandedToItsDriver) {
    CityRun run(CityScene::kRaceIndex);
    GameObject* player = run.engine.FindWithTag("Igrok");
    ASSERT_TRUE(player);
    auto ai = player->GetComponent<FollowAI>();
    run.engine.RunFrame(1.0 / 60.0);
    // Checked before the flag is set, so that the change seen below can only come from the finish.
    EXPECT_FALSE(ai->enabled());
    RankManager::isFinished(run.engine) = true;
    run.engine.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(ai->enabled());
}

// The value is minutes times 60000 plus seconds times 1000 plus the last pair as it stands:
// 01:23:45 gives 60000 + 23000 + 45 = 83045. Zero is a valid time, so text that is incomplete, has
// 75 seconds or has trailing characters gives -1 instead.
TEST(RaceResults, RaceTimeIsMinutesSecondsAndHundredths) {
    EXPECT_EQ(RaceResults::RaceTimeOf("01:23:45"), 83045);
    EXPECT_EQ(RaceResults::RaceTimeOf("00:00:00"), 0);
    EXPECT_EQ(RaceResults::RaceTimeOf("10:00:99"), 600099);
    EXPECT_EQ(RaceResults::RaceTimeOf("1:2"), -1);
    EXPECT_EQ(RaceResults::RaceTimeOf("01:75:00"), -1);
    EXPECT_EQ(RaceResults::RaceTimeOf("01:02:03x"), -1);
}

} // namespace
} // namespace tv

namespace tv {
namespace {

TEST(CityRace, EveryCarDrivesTwoLapsWithinEightMinutesWithoutStickingOrLeavingTheMap) {
    ContentOptions o;
    o.autopilot = true;
    CityRun run(CityScene::kRaceIndex, o);
    struct Watch {
        Ref<TrackPoint> tracker;
        Ref<VehicleParent> vp;
        // When the current standstill began, or -1 while the car moves; level times are never
        // negative, so the two cannot be confused.
        double stillSince = -1.0;
        double longestStill = 0.0;
        // Once set it stays set, so a car that comes back onto the map still fails.
        bool left = false;
    };
    std::vector<Watch> cars;
    for (const auto& t : run.engine.FindObjectsOfType<TrackPoint>())
        cars.push_back({t, t->gameObject().GetComponent<VehicleParent>()});
    ASSERT_EQ(cars.size(), 8u);
    bool allDone = false;
    // The limit is simulated time, not wall time. The loop ends early once all cars are done, and
    // a car that never gets there cannot hang the test.
    while (!allDone && run.engine.time().timeSinceLevelLoad < 480.0) {
        run.engine.RunFrame(1.0 / 60.0);
        const double now = run.engine.time().timeSinceLevelLoad;
        // Assumed true anew each frame; a single car with a lapCounter below 3 clears it again. A
        // count of 3 stands for two laps driven.
        allDone = true;
        for (Watch& w : cars) {
            const Vector3 p = w.vp->transform().position();
            if (std::fabs(p.x) > 760.f || std::fabs(p.z) > 760.f || p.y < -5.f) w.left = true;
            // The first six seconds are left out, since the cars are held at the start. A car slow
            // from 100 s to 112 s gets a longestStill of 12; moving again resets stillSince but
            // keeps that maximum.
            if (now > 6.0 && w.vp->velMag < 1.f) {
                if (w.stillSince < 0.0) w.stillSince = now;
                w.longestStill = std::max(w.longestStill, now - w.stillSince);
            } else {
                w.stillSince = -1.0;
            }
            if (w.tracker->lapCounter < 3) allDone = false;
        }
    }
    // Judged after the loop with expectations, so one run reports each failing car by name.
    for (const Watch& w : cars) {
        const std::string& name = w.vp->gameObject().name;
        EXPECT_GE(w.tracker->lapCounter, 3) << name << " by 8 minutes";
        EXPECT_LE(w.longestStill, 20.0) << name;
        EXPECT_FALSE(w.left) << name;
    }
}

TEST(RaceResults, TheSameSeedWritesTheSameFile) {
    const tv::testing::ScratchFolder folder("results");
    const auto& dir = folder.path();
    // Both runs get the same options apart from the file name. The inner scope matters: the file
    // is written when the run is destroyed, so it must be closed before it is read. A missing or
    // broken file makes the parse throw, which fails the test.
    auto runOnce = [&](const std::string& name) {
        ContentOptions o;
        o.autopilot = true;
        o.resultsFile = (dir / name).string();
        {
            CityRun run(CityScene::kRaceIndex, o);
            while (run.engine.time().timeSinceLevelLoad < 40.0) run.engine.RunFrame(1.0 / 60.0);
        }  // a run that ends before the finish writes what it had
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in);
    };
    const nlohmann::json a = runOnce("a.json"), b = runOnce("b.json");
    EXPECT_EQ(a, b);
    // Forty seconds end well before the finish, so this also covers the results of an unfinished
    // race.
    EXPECT_FALSE(a["finished"].get<bool>());
    EXPECT_EQ(a["cars"].size(), 8u);
    EXPECT_GT(a["sim_seconds"].get<double>(), 39.0);
    for (const char* key : {"place", "time", "time_text", "jumps", "drifts", "score"}) EXPECT_TRUE(a.contains(key)) << key;
}

} // namespace
} // namespace tv
