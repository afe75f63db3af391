// The finish screen's leaderboard in a running engine with the embedded store: the upload
// decision, the exact record it writes, and the board shown 1.5 s later.

#include "records/RaceLeadersScrollList.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/db/DatabaseModule.h"
#include "platform/db/LocalStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "records/RaceLeadersItemDetails.h"
#include "records/SetUserData.h"
#include "shell/PrefKeys.h"

#include "support/RecordsServerProcess.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace tv {
namespace {

using testing::RaceBody;
using testing::ScratchFolder;

constexpr double kFrame = 1.0 / 60.0;

// A finish screen with the leaderboard, its row template and the place text, over an
// embedded store at `file` written as `player`.
struct FinishRig {
    // The engine has to stay the first member: the references below are initialised in declaration
    // order by calls on it, and `finish` must exist before its two children.
    Engine engine;
    GameObject& finish = engine.CreateGameObject("AfterFinishScreen");
    GameObject& rowTemplate = engine.CreateGameObject("LeaderRow", &finish.transform());
    GameObject& spawn = engine.CreateGameObject("SpawnPoint", &finish.transform());
    Text* placeText = nullptr;
    RaceLeadersScrollList* list = nullptr;

    FinishRig(const std::filesystem::path& file, const std::string& player, const std::string& name,
              std::optional<std::string> race = std::string("1")) {
        engine.AddModule(std::make_unique<DatabaseModule>(
            std::make_unique<Database>(std::make_unique<LocalStore>(file, player))));
        PreferenceStore& prefs = engine.prefs();
        prefs.SetString(prefkeys::kUserID, player);
        prefs.SetString(prefkeys::kUserName, name);
        // With no value the key is left unset, which is a different case from storing an empty
        // string. One of the tests covers both.
        if (race) prefs.SetString(prefkeys::kCurrentRaceID, *race);
        placeText = &finish.AddComponent<Text>();
        // This text is what later appears as the Place value of the uploaded record.
        placeText->text = "3";
        rowTemplate.AddComponent<RectTransform>();
        Text& rank = engine.CreateGameObject("Place", &rowTemplate.transform()).AddComponent<Text>();
        Text& who = engine.CreateGameObject("Name", &rowTemplate.transform()).AddComponent<Text>();
        Text& when = engine.CreateGameObject("Time", &rowTemplate.transform()).AddComponent<Text>();
        rowTemplate.AddComponent<RaceLeadersItemDetails>([&](RaceLeadersItemDetails& d) {
            d.place = &rank;
            d.text = &who;
            d.time = &when;
        });
        rowTemplate.SetActive(false);
        // The screen is switched off before the list is added to it, so the list does not start
        // until a test shows the screen. That moment fixes the race time.
        finish.SetActive(false);
        list = &finish.AddComponent<RaceLeadersScrollList>([&](RaceLeadersScrollList& l) {
            l.SpawnPoint = &spawn;
            l.item = &rowTemplate;
            l.place = placeText;
        });
    }

    Database& db() { return engine.GetModule<DatabaseModule>()->database(); }

    // Shows the finish screen once `secondsSinceLoad` have passed (frames of equal length up
    // to it, each under the engine's 0.1 s cap), then runs until the board was read (at
    // most 10 s of game time).
    void FinishAt(double secondsSinceLoad) {
        // Rounding down and adding one keeps each step below 0.09 s. For 88.456 s the quotient is
        // 982.8, so 983 frames of about 0.08998 s are run and the clock arrives at the requested
        // time without a step being cut short.
        const int frames = static_cast<int>(secondsSinceLoad / 0.09) + 1;
        const double step = secondsSinceLoad / frames;
        for (int i = 0; i < frames; ++i) engine.RunFrame(step);
        // Shown now, it starts in the next frame, reading the clock as this frame left it.
        finish.SetActive(true);
        engine.RunFrame(kFrame);
        // The flag ends the wait early. If the board is never read the loop still stops after 600
        // frames, and the checks that follow show the failure.
        for (int i = 0; i < 600 && !list->boardDone; ++i) engine.RunFrame(kFrame);
    }

    // Reads the board as shown: place, name and time for each row under the spawn point, in child
    // order.
    std::vector<std::tuple<std::string, std::string, std::string>> Rows() {
        std::vector<std::tuple<std::string, std::string, std::string>> rows;
        for (Transform* child : spawn.transform().children()) {
            // Rows marked for destruction can still hang below the spawn point. Counting them
            // would mix the old board with the new one after a refresh.
            if (child->gameObject().destroyRequested()) continue;
            // The component is used without a null check, so only leaderboard rows may be placed
            // under the spawn point.
            const auto* d = child->gameObject().GetComponent<RaceLeadersItemDetails>().get();
            rows.emplace_back(d->place->text, d->text->text, d->time->text);
        }
        return rows;
    }
};

std::optional<std::string> Stored(Database& db, const std::string& race, const std::string& player) {
    std::optional<std::string> raw;
    db.RootReference().Child("RaceTimers 1").Child(race).Child(player).GetValueAsync(
        [&](const DbReadResult& r) { raw = r.snapshot.GetRawJsonValue(); });
    // The callback fills the local `raw` by reference, so the wait has to come before the return.
    // A result without a value means that no record was found for this player.
    db.WaitIdle(std::chrono::seconds(1));
    return raw;
}

// Writes a rival's or an earlier time through a database of its own, which is closed again when
// the function ends. It is therefore called before the rig opens the same file. The store is
// opened as the player whose record is written, and the race is always 1.
void Seed(const std::filesystem::path& file, const std::string& player, const std::string& name,
          const std::string& time) {
    Database db(std::make_unique<LocalStore>(file, player));
    SetUserData(db).sendUserRaceTime(player, name, "1", time, "5");
    db.WaitIdle(std::chrono::seconds(1));
}

const std::string kRed = "RedRedRedRedRedRedRedR";

TEST(RaceLeadersScrollListTest, TheRaceTimeIsTheSceneClockLessTheCountdown) {
    struct Case {
        double secondsSinceLoad;
        int minutes, seconds, hundredths, myTime;
    };
    // Five seconds of countdown come off first: 88.456 leaves 83.456 s, or 1 min 23 s and 45
    // hundredths, stored as 60000 + 23000 + 45 = 83045. The last three digits hold hundredths, not
    // milliseconds, and fractions are cut rather than rounded, so 65.999 gives 60099.
    for (const auto& c : std::vector<Case>{{88.456, 60000, 23000, 45, 83045},
                                           {6.005, 0, 1000, 0, 1000},
                                           {65.999, 60000, 0, 99, 60099},
                                           {5.5, 0, 0, 50, 50}}) {
        SCOPED_TRACE(c.secondsSinceLoad);
        const auto parts = RaceLeadersScrollList::FinishTimeAt(c.secondsSinceLoad);
        EXPECT_EQ(parts.minutes, c.minutes);
        EXPECT_EQ(parts.seconds, c.seconds);
        EXPECT_EQ(parts.miliseconds, c.hundredths);
        EXPECT_EQ(parts.myTime, c.myTime);
    }
    // In a running scene the finish reads the scene clock once, when the screen starts.
    ScratchFolder folder("leaders-time");
    FinishRig rig(folder.path() / "records.db", kRed, "Red");
    rig.FinishAt(88.456);
    const double clock = rig.engine.time().timeSinceLevelLoad;
    // The steps add up with small rounding errors, so the time may be off by up to ten hundredths.
    // The range 83035 to 83055 stays within the same second, where the encoding has no jump.
    EXPECT_NEAR(rig.list->myTime, 83045, 10);
    // The clock ran on while the board was loading. A time taken once at the start cannot be later
    // than the one computed from the clock now.
    EXPECT_LE(rig.list->myTime, RaceLeadersScrollList::FinishTimeAt(clock).myTime);
    // The text splits the number the same way: 83045 / 60000 = 1 minute, the remaining 23045 /
    // 1000 = 23 seconds, and 45 hundredths are left.
    EXPECT_EQ(RaceTimeText(83045), "01:23:45");
    EXPECT_EQ(RaceTimeText(5999099), "99:59:99");
    EXPECT_EQ(RaceTimeText(1), "00:00:01");
}

TEST(RaceLeadersScrollListTest, UploadsTheFirstOrAFasterTimeOnly) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        int myTime;
        const char* status;
        std::string kept;
    };
    // Only a strictly lower time replaces the stored one, so an equal time is not sent. The last
    // case separates numbers from text: as text "100000" sorts before "83045" and would look
    // faster, but as a number it is slower and has to be replaced.
    const std::vector<Case> cases = {
        {"first on the race", std::nullopt, 83045, "sent", "83045"},
        {"equal", "83045", 83045, "not_faster", "83045"},
        {"faster by a hundredth", "83045", 83044, "sent", "83044"},
        {"slower", "83045", 90000, "not_faster", "83045"},
        {"by value, not text", "100000", 83045, "sent", "83045"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder("leaders-decide");
        const auto file = folder.path() / "records.db";
        if (c.stored) Seed(file, kRed, "Red", *c.stored);
        FinishRig rig(file, kRed, "Red");
        rig.list->isMenuLeaders = true; // keeps Start from taking the time off the clock
        rig.finish.SetActive(true);
        // This frame lets Start run while the menu flag is set. Only then is the time assigned, so
        // nothing overwrites the value under test.
        rig.engine.RunFrame(kFrame);
        rig.list->myTime = c.myTime;
        rig.list->getUserTime();
        for (int i = 0; i < 600 && !rig.list->boardDone; ++i) rig.engine.RunFrame(kFrame);
        EXPECT_EQ(rig.list->uploadStatus, c.status);
        const auto raw = Stored(rig.db(), "1", kRed);
        ASSERT_TRUE(raw);
        // The closing quote is part of the search, so a longer number that merely begins with the
        // expected digits does not match.
        EXPECT_NE(raw->find("\"Time\":\"" + c.kept + "\""), std::string::npos) << *raw;
    }
}

TEST(RaceLeadersScrollListTest, WritesTheExactRecordAndShowsTheBoardByValue) {
    ScratchFolder folder("leaders-board");
    const auto file = folder.path() / "records.db";
    // The rivals are chosen so that sorting by text would reverse the board: "100000", "83045",
    // "9000". By value Green's 9 seconds come first and Blue's 1 min 40 s last, with Red between
    // them.
    Seed(file, "BlueBlueBlueBlueBlue00", "Blue", "100000");
    Seed(file, "GreenGreenGreenGreen00", "Green", "9000");
    FinishRig rig(file, kRed, "Red");
    LogCapture log;
    rig.FinishAt(88.456);
    // The time is taken from the list and not written as 83045, because the summed frames may
    // shift it by a few hundredths. Record, row and log line must all carry this same number.
    const int myTime = rig.list->myTime;
    EXPECT_EQ(Stored(rig.db(), "1", kRed),
              R"({"ID":")" + kRed + R"(","Name":"Red","Time":")" + std::to_string(myTime) + R"(","Place":"3"})");
    using Row = std::tuple<std::string, std::string, std::string>;
    const std::vector<Row> expected = {
        {"1", "Green", "00:09:00"}, {"2", "Red", RaceTimeText(myTime)}, {"3", "Blue", "01:40:00"}};
    EXPECT_EQ(rig.Rows(), expected);
    EXPECT_TRUE(log.contains(std::to_string(myTime)));
    // The board again: its rows replace the first ones.
    rig.list->getRaceLeaders();
    // Ten frames are a sixth of a second, so this direct call is not held back by the 1.5 s wait
    // after a finish. If the old rows were kept, six would be found instead of three.
    for (int i = 0; i < 10; ++i) rig.engine.RunFrame(kFrame);
    EXPECT_EQ(rig.Rows(), expected);
}

TEST(RaceLeadersScrollListTest, NoUsablePlayerOrRaceSendsNothing) {
    struct Case {
        std::string player;
        std::optional<std::string> race;
        const char* status;
        const char* storedRace; // where a record should be, or nullptr
    };
    // A player id that is empty or contains a slash is refused, and so are the races "11" and "x",
    // all with the same status. A race that is unset or empty is not an error: it falls back to
    // race 1 and the record is sent.
    for (const auto& c : std::vector<Case>{{"", std::string("1"), "no_player_id", nullptr},
                                           {"a/b", std::string("1"), "no_player_id", nullptr},
                                           {kRed, std::string("11"), "no_player_id", nullptr},
                                           {kRed, std::string("x"), "no_player_id", nullptr},
                                           {kRed, std::nullopt, "sent", "1"},
                                           {kRed, std::string(""), "sent", "1"}}) {
        SCOPED_TRACE(c.player + " race " + c.race.value_or("(none)"));
        ScratchFolder folder("leaders-nobody");
        FinishRig rig(folder.path() / "records.db", c.player, "Red", c.race);
        LogCapture log;
        rig.FinishAt(70.0);
        EXPECT_EQ(rig.list->uploadStatus, c.status);
        EXPECT_EQ(Stored(rig.db(), "1", kRed).has_value(), c.storedRace != nullptr);
        if (!c.storedRace) {
            // A refused upload leaves exactly one log line, even though the screen goes on running
            // until the board has been read or the wait runs out.
            EXPECT_EQ(log.count("records: upload not sent"), 1);
        }
        if (!c.race || c.race->empty()) {
            // The fallback is also written back to the preferences, so later readers of the key
            // find race 1 instead of nothing.
            EXPECT_EQ(rig.engine.prefs().GetString(prefkeys::kCurrentRaceID), "1");
        }
    }
}

} // namespace
} // namespace tv
