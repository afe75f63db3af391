// Lap times on the race clock, the race screen's lap and best-lap texts, and the finish
// screen's table, in the city race with its trackers' lap counts set by hand.
#include "race/LapTimes.h"

#include <gtest/gtest.h>

#include "content/ContentOptions.h"
#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "race/RankManager.h"
#include "race/TrackPoint.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(LapTimes, FormatsLikeTheRaceClock) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {{0.f, "00:00:00"}, {-3.f, "00:00:00"}, {9.994f, "00:09:99"}, {61.237f, "01:01:24"},
                          {59.999f, "01:00:00"}, {3600.f, "60:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(LapTimes::Format(c.seconds), c.text) << c.seconds;
}

struct Race {
    Engine engine;
    Ref<LapTimes> laps;
    Race() {
        ContentOptions o;
        o.car = "TrophyTruck";
        SceneCatalog::RegisterAll(engine, o);
        engine.LoadScene("GAME");
        Until(1.0);
        laps = engine.FindObjectOfType<LapTimes>();
    }
    void Until(double seconds) {
        while (engine.time().timeSinceLevelLoad < seconds - 1e-9) engine.RunFrame(kFrame);
    }
    TrackPoint& Tracker(const std::string& car) { return *engine.Find(car)->GetComponent<TrackPoint>(); }
    std::string Text(const std::string& path) { return engine.Find(path)->GetComponent<tv::Text>()->text; }
};

TEST(LapTimes, EachCarsLapsRunOnTheRaceClockAndTheHudShowsThePlayers) {
    Race r;
    ASSERT_TRUE(r.laps);
    ASSERT_EQ(r.laps->cars().size(), 8u);
    r.Until(5.0 + 12.0);
    EXPECT_EQ(r.Text("Canvas/LapTimes/BestLap"), "BEST --:--:--");
    EXPECT_EQ(r.Text("Canvas/LapTimes/LapTime").substr(0, 8), "LAP 00:1");
    r.Tracker("TrophyTruck").lapCounter = 2;  // the player's first lap done 12 s after "GO"
    r.Tracker("TrophyTruck AI3").lapCounter = 2;
    r.Until(5.0 + 20.0);
    r.Tracker("TrophyTruck AI3").lapCounter = 3;  // two laps at once: one frame's lap after it
    r.Until(5.0 + 21.0);
    const LapTimes::Car* player = r.laps->Find("TrophyTruck");
    ASSERT_TRUE(player);
    ASSERT_EQ(player->laps.size(), 1u);
    EXPECT_NEAR(player->laps[0], 12.f, 0.05f);
    EXPECT_LT(player->finish, 0.f);
    EXPECT_EQ(r.Text("Canvas/LapTimes/BestLap").substr(0, 10), "BEST 00:12");
    EXPECT_EQ(r.Text("Canvas/LapTimes/LapTime").substr(0, 9), "LAP 00:08");

    const LapTimes::Car* ai = r.laps->Find("TrophyTruck AI3");
    ASSERT_TRUE(ai);
    ASSERT_EQ(ai->laps.size(), 2u);
    EXPECT_NEAR(ai->laps[0], 12.f, 0.05f);
    EXPECT_NEAR(ai->laps[1], 8.f, 0.05f);
    EXPECT_NEAR(ai->Best(), 8.f, 0.05f);
    EXPECT_NEAR(ai->finish, 20.f, 0.05f);
}

TEST(LapTimes, TheFinishTableListsFinishersByTimeThenTheOthers) {
    Race r;
    r.Until(5.0 + 20.0);
    r.Tracker("TrophyTruck").lapCounter = 2;
    r.Until(5.0 + 30.0);
    r.Tracker("Teshka AI5").lapCounter = 3;  // finished first, at 30 s
    r.Until(5.0 + 40.0);
    r.Tracker("TrophyTruck").lapCounter = 3;  // the player, second at 40 s
    r.Until(5.0 + 42.0);
    RankManager::isFinished(r.engine) = true;  // as the rank manager sets it when the finish shows
    r.Until(5.0 + 44.0);
    const LapTimes& l = *r.laps;
    ASSERT_EQ(l.rowNames.size(), 8u);
    auto cell = [](const std::vector<Ref<Text>>& column, int row) { return column[row]->text; };
    EXPECT_EQ(cell(l.rowPlaces, 0), "1");
    EXPECT_EQ(cell(l.rowNames, 0), "Teshka AI5");
    EXPECT_EQ(cell(l.rowTimes, 0).substr(0, 7), "00:30:0");
    EXPECT_EQ(cell(l.rowNames, 1), "TrophyTruck (you)");
    EXPECT_EQ(cell(l.rowTimes, 1).substr(0, 7), "00:40:0");
    const LapTimes::Car* player = l.Find("TrophyTruck");
    ASSERT_TRUE(player);
    EXPECT_NEAR(player->Best(), 20.f, 0.05f);
    EXPECT_EQ(cell(l.rowBests, 1), "BEST " + LapTimes::Format(player->Best()));
    // The rest are still racing: their lap and how far round it they are.
    for (int row = 2; row < 8; ++row) {
        EXPECT_EQ(cell(l.rowPlaces, row), std::to_string(row + 1));
        EXPECT_EQ(cell(l.rowTimes, row).substr(0, 5), "LAP 1") << row;
        EXPECT_EQ(cell(l.rowBests, row), "BEST --:--:--") << row;
    }
}

} // namespace
} // namespace tv
