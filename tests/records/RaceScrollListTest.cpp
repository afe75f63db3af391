// The menu's race page and its leaderboard, built as the menu builds them, over the
// embedded store (and a records server that is not there).

#include "content/MenuUiKit.h"
#include "content/RaceListPage.h"
#include "menus/ItemDetails.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/db/DatabaseModule.h"
#include "platform/db/HttpStore.h"
#include "platform/db/LocalStore.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "records/RaceLeadersItemDetails.h"
#include "records/RaceLeadersScrollList.h"
#include "records/RaceScrollList.h"
#include "records/SetUserData.h"
#include "shell/AppSettings.h"
#include "shell/PrefKeys.h"

#include "support/RecordsServerProcess.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using testing::ScratchFolder;

// Settle hands this step to RunFrame five times, so one Settle covers 5/60 of a second of engine
// time.
constexpr double kFrame = 1.0 / 60.0;
// 22 characters long and without a slash. The ID matters to the tests below: the board leaves out
// IDs of five characters or fewer, and the rows ask nothing for an ID such as "a/b".
const std::string kPlayer = "PlayerPlayerPlayerPlay";

// Writes one record through a Database of its own and gives the write up to a second to finish.
// The Database is destroyed on return, so each call has let go of the file before the next Seed or
// the MenuRig opens it.
void Seed(const std::filesystem::path& file, const std::string& player, const std::string& name,
          const std::string& race, const std::string& time, const std::string& place) {
    Database db(std::make_unique<LocalStore>(file, player));
    SetUserData(db).sendUserRaceTime(player, name, race, time, place);
    db.WaitIdle(std::chrono::seconds(1));
}

// An engine with the race page in it, over whichever store the test passes in. The raw pointers
// are borrowed from objects living in the engine, so they must not be used after the rig is gone.
struct MenuRig {
    Engine engine;
    GameObject* page = nullptr;
    RaceScrollList* races = nullptr;
    RaceLeadersScrollList* board = nullptr;

    // Builds the page but does not open it. Tests rely on that gap: preferences they set between
    // construction and Open, the user ID included, are the ones the rows go by.
    explicit MenuRig(std::unique_ptr<TreeStore> store) {
        engine.AddModule(std::make_unique<DatabaseModule>(std::make_unique<Database>(std::move(store))));
        engine.prefs().SetString(prefkeys::kUserID, kPlayer);
        GameObject& canvas = MenuUiKit::Screen(engine, "Canvas");
        AppSettings& shell = engine.CreateGameObject("AppSettings").AddComponent<AppSettings>();
        page = &RaceListPage::Build(engine, canvas, shell);
        races = page->GetComponent<RaceScrollList>().get();
        board = races->raceLeadersScrollList.get();
    }
    void Open() {
        page->SetActive(true);
        Settle();
    }
    // Waits for the database first and runs a frame second, so that answers already in can reach
    // the page during that frame. A frame may itself start new requests, hence several rounds
    // instead of one.
    void Settle() {
        for (int i = 0; i < 5; ++i) {
            engine.GetModule<DatabaseModule>()->database().WaitIdle(std::chrono::seconds(5));
            engine.RunFrame(kFrame);
        }
    }
    // Counts from 0, while race IDs count from 1: Row(0) is race "1". An index out of range, a
    // negative one included, makes at() throw.
    ItemDetails& Row(int i) { return *races->Rows().at(static_cast<std::size_t>(i)); }
};

TEST(RaceScrollListTest, RowsShowTheOwnTimePlaceAndTintAndKeepThemForLater) {
    ScratchFolder folder("race-rows");
    const auto file = folder.path() / "records.db";
    // Times are packed as minutes * 60000 + seconds * 1000 + a last part from 0 to 99. So 83045 is
    // 60000 + 23000 + 45, shown as 01:23:45, and 5999099 is 5940000 + 59000 + 99, shown as
    // 99:59:99.
    const std::vector<std::pair<std::string, std::string>> seeded = {{"83045", "1"}, {"90000", "2"}, {"100000", "3"},
                                                                     {"5999099", "12"}};
    for (std::size_t i = 0; i < seeded.size(); ++i)
        Seed(file, kPlayer, "Me", std::to_string(i + 1), seeded[i].first, seeded[i].second);
    MenuRig rig(std::make_unique<LocalStore>(file, kPlayer));
    rig.Open();
    // Ten rows appear although only four races have a record, so the row count does not depend on
    // the stored data. Row 4 below stands for the races without one.
    ASSERT_EQ(rig.races->Rows().size(), 10u);

    struct Expect {
        const char* time;
        const char* place;
        Color tint;
    };
    // Places 1, 2 and 3 tint gold, silver and bronze. Place 12 and a missing place both stay
    // white, and a race without a record reads 00:00:00 with an empty place.
    const std::vector<Expect> expected = {{"01:23:45", "1", {1.f, 215.f / 255.f, 0.f, 1.f}},
                                          {"01:30:00", "2", {192.f / 255.f, 192.f / 255.f, 192.f / 255.f, 1.f}},
                                          {"01:40:00", "3", {205.f / 255.f, 127.f / 255.f, 50.f / 255.f, 1.f}},
                                          {"99:59:99", "12", {1.f, 1.f, 1.f, 1.f}},
                                          {"00:00:00", "", {1.f, 1.f, 1.f, 1.f}}};
    PreferenceStore& prefs = rig.engine.prefs();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        ItemDetails& row = rig.Row(static_cast<int>(i));
        EXPECT_EQ(row.time->text, expected[i].time);
        EXPECT_EQ(row.placeText->text, expected[i].place);
        EXPECT_EQ(row.place->color, expected[i].tint);
        // The preference holds the formatted text, not the packed number, under the row's index.
        // AnUnreachableServerShowsTheCachedTexts depends on the same keys from the other side.
        EXPECT_EQ(prefs.GetString(prefkeys::RaceTimeKey(static_cast<int>(i))), expected[i].time);
    }
    EXPECT_EQ(prefs.GetString(prefkeys::RaceTimePlaceKey(0)), "1");
    // Row 4 has no record: its time text 00:00:00 is kept, as the loop has checked, but no place
    // is written, so the key stays absent instead of holding an empty string.
    EXPECT_FALSE(prefs.HasKey(prefkeys::RaceTimePlaceKey(4)));

    // Only the first row is selected and only it reacts to its button.
    EXPECT_TRUE(rig.Row(0).leaders->gameObject().activeSelf());
    EXPECT_FALSE(rig.Row(1).leaders->gameObject().activeSelf());
    rig.Row(1).button->onClick.Invoke(*rig.Row(1).button);
    rig.Settle();
    EXPECT_EQ(prefs.GetString(prefkeys::kCurrentRaceID), "1");
    EXPECT_FALSE(rig.Row(1).leaders->gameObject().activeSelf());
    // No Settle follows this click, so the checks after it must already hold when Invoke returns.
    rig.Row(0).button->onClick.Invoke(*rig.Row(0).button);
    EXPECT_EQ(prefs.GetString(prefkeys::kCurrentRaceID), "1");
    EXPECT_TRUE(rig.Row(0).leaders->gameObject().activeSelf());
}

// With no answer from the store, a row falls back on the texts kept in the preferences by an
// earlier opening.
TEST(RaceScrollListTest, AnUnreachableServerShowsTheCachedTexts) {
    ScratchFolder folder("race-rows-down");
    int port = 0;
    {
        // Started only to learn a port. The process object ends with this block, which leaves a
        // port where no records server answers.
        testing::RecordsServerProcess gone({folder.path() / "server", {}, true});
        ASSERT_TRUE(gone.Started());
        port = gone.Port();
    }
    // Names the player but has no token to give, as for a player who cannot sign in while the
    // server is away.
    struct NoTokens : TokenSource {
        std::string PlayerId() const override { return kPlayer; }
        std::optional<std::string> Token(bool) override { return std::nullopt; }
    };
    MenuRig rig(std::make_unique<HttpStore>(RecordsEndpoint("http://127.0.0.1:" + std::to_string(port)), std::make_unique<NoTokens>(),
                                            folder.path() / "outbox.db"));
    rig.engine.prefs().SetString(prefkeys::RaceTimeKey(0), "02:00:00");
    rig.engine.prefs().SetString(prefkeys::RaceTimePlaceKey(0), "5");
    rig.Open();
    EXPECT_EQ(rig.Row(0).time->text, "02:00:00");
    EXPECT_EQ(rig.Row(0).placeText->text, "5");
    // Nothing was kept for this row, so it stays blank. 00:00:00 would mean that the store had
    // answered and held no record.
    EXPECT_EQ(rig.Row(1).time->text, "");
}

TEST(RaceScrollListTest, WithoutAUsablePlayerIdTheRowsAskNothingAndSayItOnce) {
    // An empty ID and one with a slash, the character that separates the parts of a record's path.
    for (const char* player : {"", "a/b"}) {
        SCOPED_TRACE(player);
        ScratchFolder folder("race-rows-nobody");
        MenuRig rig(std::make_unique<LocalStore>(folder.path() / "records.db", kPlayer));
        // Replaces the usable ID the constructor has set, before Open makes the rows read it.
        rig.engine.prefs().SetString(prefkeys::kUserID, player);
        rig.engine.prefs().SetString(prefkeys::RaceTimeKey(0), "03:00:00");
        LogCapture log;
        rig.Open();
        EXPECT_EQ(rig.Row(0).time->text, "03:00:00");
        // One message for the whole page, not one for each of its ten rows. The capture starts
        // just before Open, so building the rig adds nothing to the count.
        EXPECT_EQ(log.count("records: "), 1);
    }
}

// The slow time is seeded first and the short ID has the best time, so neither insertion order nor
// a missing ID filter could give the expected rows. Order goes by value: 83045 comes before
// 100000, though as text "100000" would sort first.
TEST(RaceScrollListTest, TheMenuBoardOpenedTwiceShowsOneSetOfRowsAndLeavesOutShortIds) {
    ScratchFolder folder("menu-board");
    const auto file = folder.path() / "records.db";
    Seed(file, "SlowSlowSlowSlowSlowSl", "Slow", "1", "100000", "2");
    Seed(file, "abc", "Short", "1", "50000", "1");
    Seed(file, "FastFastFastFastFastFa", "Fast", "1", "83045", "1");
    MenuRig rig(std::make_unique<LocalStore>(file, kPlayer));
    rig.Open();
    LogCapture log;
    // Opened twice without closing in between. Rows left over from the first opening would make
    // four instead of two.
    for (int open = 0; open < 2; ++open) {
        rig.races->openLeaders();
        rig.Settle();
    }
    EXPECT_TRUE(rig.races->afterFinish->activeSelf());
    const auto rows = rig.board->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->text->text, "Fast");
    EXPECT_EQ(rows[0]->time->text, "01:23:45");
    EXPECT_EQ(rows[1]->text->text, "Slow");
    EXPECT_EQ(rows[1]->place->text, "2");
    EXPECT_TRUE(rig.board->content->gameObject().activeSelf());
    // The one short ID, "abc", is reported once per opening, which makes two.
    EXPECT_EQ(log.count("has an ID of 5 characters or fewer"), 2);

    // A race without records shows no list.
    rig.engine.prefs().SetString(prefkeys::kCurrentRaceID, "2");
    // The board takes its race from this preference when it opens. Nothing was seeded for race 2,
    // so the rows of race 1 have to go and the list has to be hidden.
    rig.races->openLeaders();
    rig.Settle();
    EXPECT_TRUE(rig.board->Rows().empty());
    EXPECT_FALSE(rig.board->content->gameObject().activeSelf());
    rig.races->closeLeaders();
    EXPECT_FALSE(rig.races->afterFinish->activeSelf());
}

} // namespace
} // namespace tv
