/*
 * Checks the garage's car, paint and dance lists and the paint shown on the cars in the garage and
 * in the race. Preferences are the shared state: a test stores values before the scene loads, the
 * lists and cars take their start from them, and a click on a row writes the new choice back. Each
 * choice is then checked in up to three places: the stored value, the colours of the row and the
 * object standing in the scene. Stored values that match no row are tried as well, and must end on
 * the first one.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/FrontDoorRig.h"
#include "menus/AcceptTuning.h"
#include "menus/CarColorScrollList.h"
#include "menus/DancePreview.h"
#include "menus/DanceScrollList.h"
#include "menus/ItemDetails.h"
#include "menus/SkinScrollList.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/LongPrefs.h"
#include "shell/PrefKeys.h"

namespace tv {
namespace {

// A selected row has a white background with black text; an unselected one has the two swapped.
const Color kWhite{1.f, 1.f, 1.f, 1.f};
const Color kBlack{0.f, 0.f, 0.f, 1.f};

/// The menu scene with the stored values set before it loads, opened on the garage.
struct GarageRig : FrontDoorRig {
    // The callback writes the preferences before the scene is loaded, because the lists and the
    // garage car take their first selection from them. With no callback the preferences are left
    // as they are.
    explicit GarageRig(const std::function<void(PreferenceStore&)>& stored = {}) {
        if (stored) stored(engine.prefs());
        Load(1);
        Frames(2);
        Click("Canvas/MainPage/RACE");
        Frames(1);
    }
    PreferenceStore& prefs() { return engine.prefs(); }
    // Rows are found by their index from 0 under the list's spawn point, so these names are part
    // of what the tests rely on.
    std::string Row(const std::string& list, int i) { return list + "/SpawnPoint/Row " + std::to_string(i); }
    // Gives null for a missing row, which ExpectSelected turns into a test failure instead of a
    // crash.
    ItemDetails* Details(const std::string& path) {
        GameObject* go = engine.Find(path);
        return go ? go->GetComponent<ItemDetails>().get() : nullptr;
    }
    int IgrokCars() { return static_cast<int>(engine.FindGameObjectsWithTag("Igrok").size()); }
    /// Index of the only active paint variant of the garage car; -1 if not exactly one.
    int ShownPaint() {
        // A missing car or a car without a body skips the loop, leaves the count at 0 and so also
        // gives -1.
        GameObject* car = engine.FindWithTag("Igrok");
        Transform* body = car ? car->transform().Find("Body") : nullptr;
        int shown = -1, count = 0;
        for (int i = 0; body && i < body->childCount(); ++i)
            if (body->GetChild(i)->gameObject().activeSelf()) {
                shown = i;
                ++count;
            }
        return count == 1 ? shown : -1;
    }
    void OpenPaint() { Click("Canvas/Garage/SkinPanel/PAINT"); }
    static constexpr const char* kCars = "Canvas/Garage/SkinPanel/CarList";
    std::string Paints(int car) { return "Canvas/Garage/SkinPanel/PaintList " + std::to_string(car) + "/List"; }
};

void ExpectSelected(ItemDetails* row, bool selected, const std::string& what) {
    // A fatal check leaves only this helper; the calling test carries on with its next line.
    ASSERT_TRUE(row) << what;
    EXPECT_EQ(row->background->color, selected ? kWhite : kBlack) << what;
    EXPECT_EQ(row->text->color, selected ? kBlack : kWhite) << what;
}

TEST(CarPicker, PickingCarOneStoresItReplacesTheGarageCarAndHighlightsItsRow) {
    GarageRig rig;
    EXPECT_EQ(rig.IgrokCars(), 1);
    ASSERT_TRUE(rig.Click(rig.Row(GarageRig::kCars, 1)));
    EXPECT_EQ(rig.prefs().GetInt(prefkeys::kPlayerCar), 1);
    EXPECT_EQ(LongPrefs::GetLong(rig.prefs(), prefkeys::kSkinDeffault), 1);
    // The cars are counted after a further frame, once the swap has settled: two here would mean
    // the old car was left standing beside the new one.
    rig.Frames(1);
    EXPECT_EQ(rig.IgrokCars(), 1);
    EXPECT_EQ(rig.engine.FindWithTag("Igrok")->name, "Teshka");
    ExpectSelected(rig.Details(rig.Row(GarageRig::kCars, 1)), true, "row 1");
    ExpectSelected(rig.Details(rig.Row(GarageRig::kCars, 0)), false, "row 0");
    EXPECT_EQ(rig.Details(rig.Row(GarageRig::kCars, 1))->text->text, "Teshka");
}

TEST(CarPicker, RowsStandTwoHundredFiftyApartAndTheContentFitsThem) {
    GarageRig rig;
    SkinScrollList& picker = *rig.engine.FindObjectOfType<SkinScrollList>();
    const Vector3 origin = picker.SpawnPoint->transform().localPosition();
    for (int i = 0; i < picker.numberOfItems; ++i) {
        GameObject* row = rig.Find(rig.Row(GarageRig::kCars, i));
        ASSERT_TRUE(row);
        // Row 0 stands at 150, row 1 at -100, row 2 at -350. The x and z come from the spawn
        // point, not from zero.
        EXPECT_EQ(row->transform().localPosition(), Vector3(origin.x, 150.f - 250.f * i, origin.z));
        EXPECT_EQ(row->GetComponent<RectTransform>()->anchoredPosition, Vector2(origin.x, 150.f - 250.f * i));
    }
    // The height is 250 for each row plus 50 over: two rows give 550.
    EXPECT_EQ(picker.content->sizeDelta, Vector2(0.f, 250.f * picker.numberOfItems + 50.f));
    // Counts the children as well, so a row made twice or left behind would be noticed.
    EXPECT_EQ(picker.SpawnPoint->transform().childCount(), picker.numberOfItems);
}

TEST(PaintPicker, PaintTwoOnCarZeroStoresItAndShowsOnlyTheThirdVariant) {
    GarageRig rig;
    rig.OpenPaint();
    ASSERT_TRUE(rig.Click(rig.Row(rig.Paints(0), 2)));
    // The text holds the car index, a space and the paint index, both from 0, so "0 2" is the
    // third paint of car 0.
    EXPECT_EQ(rig.prefs().GetString(prefkeys::kColorTrophyTruck), "0 2");
    EXPECT_EQ(rig.ShownPaint(), 2);
    ExpectSelected(rig.Details(rig.Row(rig.Paints(0), 2)), true, "row 2");
    ExpectSelected(rig.Details(rig.Row(rig.Paints(0), 0)), false, "row 0");
}

TEST(PaintPicker, TheListStartsFromTheStoredPaintAndSaysSo) {
    LogCapture log;
    GarageRig rig([](PreferenceStore& p) {
        // The car is stored under two keys, and both are set to the same index so that they agree.
        p.SetInt(prefkeys::kPlayerCar, 1);
        LongPrefs::SetLong(p, prefkeys::kSkinDeffault, 1);
        p.SetString(prefkeys::kColorTeshka, "1 1");
    });
    rig.OpenPaint();
    EXPECT_TRUE(log.contains("CURENT CAR ID: 1, CURRENT PAINT ID: 1"));
    EXPECT_EQ(rig.ShownPaint(), 1);
    ExpectSelected(rig.Details(rig.Row(rig.Paints(1), 1)), true, "row 1");
}

// One set of stored preferences together with what the garage must show after loading it.
struct StoredCase {
    const char* what;
    const char* key;
    std::int64_t car;      // stored "skinDeffault" and "PlayerCar"
    const char* paint;     // stored paint text of the car ("" = none)
    int garageCar;         // car index the garage shows
    int shownPaint;        // variant shown
    int selectedPaintRow;  // highlighted paint row
};

TEST(Pickers, StoredChoicesTheListsDoNotHaveFallBackToTheFirstRow) {
    for (const StoredCase& c : {
             StoredCase{"car index past the list", "", 7, "", 0, 0, 0},
             StoredCase{"negative car index", "", -1, "", 0, 0, 0},
             StoredCase{"paint past the variants", "colorTeshka", 1, "1 9", 1, 0, 0},
             StoredCase{"negative paint", "colorTeshka", 1, "1 -1", 1, 0, 0},
             StoredCase{"paint that is no number", "colorTeshka", 1, "1 x", 1, 0, 0},
         }) {
        // A new capture and a new rig for each case, so that neither an error line nor a stored
        // value from one case can satisfy the next.
        LogCapture log;
        GarageRig rig([&](PreferenceStore& p) {
            LongPrefs::SetLong(p, prefkeys::kSkinDeffault, c.car);
            p.SetInt(prefkeys::kPlayerCar, static_cast<std::int32_t>(c.car));
            // A case without a key stores no paint text at all.
            if (*c.key) p.SetString(c.key, c.paint);
        });
        EXPECT_EQ(rig.engine.FindWithTag("Igrok")->name, c.garageCar ? "Teshka" : "TrophyTruck") << c.what;
        // A car the list does not have is replaced by the normal pick of car 0, and so stored.
        EXPECT_EQ(rig.prefs().GetInt(prefkeys::kPlayerCar), c.garageCar) << c.what;
        EXPECT_EQ(LongPrefs::GetLong(rig.prefs(), prefkeys::kSkinDeffault), c.garageCar) << c.what;
        rig.OpenPaint();
        EXPECT_EQ(rig.ShownPaint(), c.shownPaint) << c.what;
        // The paint list looked at is that of the car the garage fell back to, not of the index
        // that was stored.
        ExpectSelected(rig.Details(rig.Row(rig.Paints(c.garageCar), c.selectedPaintRow)), true, c.what);
        // The stored paint text changes only when the player picks.
        if (*c.key) {
            EXPECT_EQ(rig.prefs().GetString(c.key), c.paint) << c.what;
        }
        bool logged = false;
        // One line at error level is enough; its wording is not checked.
        for (const auto& l : log.lines()) logged = logged || l.level == Log::Level::Error;
        EXPECT_TRUE(logged) << c.what << ": the fallback is not logged";
    }
}

TEST(AcceptTuning, ShowingThePaintAgainKeepsOneEntryPerVariantAndTheChoiceOn) {
    GarageRig rig([](PreferenceStore& p) { p.SetString(prefkeys::kColorTrophyTruck, "0 1"); });
    AcceptTuning& tuning = *rig.engine.FindObjectOfType<AcceptTuning>();
    // The second call must find the three variants already listed: appending them again would give
    // six entries.
    for (int call = 0; call < 2; ++call) {
        tuning.setCarColor();
        EXPECT_EQ(tuning.itemsCars.size(), 3u) << "call " << call;
        EXPECT_EQ(rig.ShownPaint(), 1) << "call " << call;
    }
    // A remote car's path: a fresh empty list and received fields.
    tuning.itemsCars.clear();
    // The stored text still says paint 1, so variant 2 can come on only if these fields are used
    // in its place.
    tuning.carAndPaintArray = {"0", "2"};
    tuning.setCarColor();
    EXPECT_EQ(tuning.itemsCars.size(), 3u);
    EXPECT_EQ(rig.ShownPaint(), 2);
}

TEST(AcceptTuning, TheRaceCarShowsTheStoredPaintAndAiCarsOneVariantEach) {
    FrontDoorRig rig;
    rig.engine.prefs().SetInt(prefkeys::kPlayerCar, 1);
    LongPrefs::SetLong(rig.engine.prefs(), prefkeys::kSkinDeffault, 1);
    rig.engine.prefs().SetString(prefkeys::kColorTeshka, "1 2");
    // The preferences have to be in place before this, since the player's car is made from them as
    // the race scene comes up.
    rig.Load(4);
    rig.Frames(2);
    GameObject* player = rig.engine.FindWithTag("Igrok");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->name, "Teshka");
    Transform* body = player->transform().Find("Body");
    ASSERT_TRUE(body);
    // Goes through the whole body, so a second variant left on beside the stored one fails too.
    for (int i = 0; i < body->childCount(); ++i)
        EXPECT_EQ(body->GetChild(i)->gameObject().activeSelf(), body->GetChild(i)->gameObject().name == "Paint 2");
    int ai = 0;
    for (const auto& t : rig.engine.FindObjectsOfType<AcceptTuning>()) {
        // The player's car carries the same component as the AI cars; this flag tells them apart.
        if (!t->iaAI) {
            EXPECT_EQ(t->position, 2) << "the player's car shows the stored paint";
            continue;
        }
        ++ai;
        int active = 0;
        // Adds 1 for each active variant, so the sum must come to exactly 1.
        for (const auto& v : t->itemsCars) active += v->activeSelf();
        EXPECT_EQ(active, 1) << t->gameObject().name;
        // Which paint an AI car gets is left open; its index just has to lie within its own list.
        EXPECT_GE(t->position, 0);
        EXPECT_LT(t->position, static_cast<int>(t->itemsCars.size()));
    }
    // Without this the AI checks above would pass even if the scene had no AI cars.
    EXPECT_GT(ai, 0);
}

TEST(DancePicker, RowsRunAcrossNumberedWithTheAdvertBadgeOnTheLastTwo) {
    GarageRig rig;
    ASSERT_TRUE(rig.Click("Canvas/Garage/DANCE"));
    DanceScrollList& dances = *rig.engine.FindObjectOfType<DanceScrollList>();
    const std::string list = "Canvas/Garage/DancePanel/Content";
    const int n = dances.numberOfItems;
    ASSERT_EQ(n, 4);
    const Vector3 origin = dances.SpawnPoint->transform().localPosition();
    for (int i = 0; i < n; ++i) {
        GameObject* row = rig.Find(rig.Row(list, i));
        ASSERT_TRUE(row) << i;
        // The rows run along x from 0 in steps of 153, so the fourth stands at 459; y and z are
        // kept from the spawn point.
        EXPECT_EQ(row->transform().localPosition(), Vector3(153.f * i, origin.y, origin.z));
        ItemDetails& d = *row->GetComponent<ItemDetails>();
        // Labels count from 1 and indexes from 0: row 3 reads 4, and picking it stores 3.
        EXPECT_EQ(d.text->text, std::to_string(i + 1));
        // With four rows the badge is on rows 2 and 3, the dances labelled 3 and 4.
        EXPECT_EQ(d.camera_ad->gameObject().activeSelf(), i >= n - 2) << i;
    }
    EXPECT_EQ(dances.content->sizeDelta, Vector2(50.f * n, 0.f));
    // The badge does not block picking.
    ASSERT_TRUE(rig.Click(rig.Row(list, 3)));
    EXPECT_EQ(LongPrefs::GetLong(rig.prefs(), prefkeys::kDanceDeffault), 3);
    ExpectSelected(rig.Details(rig.Row(list, 3)), true, "dance 4");
}

TEST(DancePicker, EachPickPlaysOnePreviewThatEndsOnItsOwn) {
    GarageRig rig;
    ASSERT_TRUE(rig.Click("Canvas/Garage/DANCE"));
    const std::string list = "Canvas/Garage/DancePanel/Content";
    rig.Click(rig.Row(list, 1));
    // A second pick straight after the first must replace the running preview, not add another
    // one.
    rig.Click(rig.Row(list, 1));
    rig.Frames(1);
    EXPECT_EQ(rig.engine.FindObjectsOfType<DancePreview>().size(), 1u);
    // Nothing is clicked in this time, so the preview has to remove itself.
    rig.Seconds(5.0);
    EXPECT_EQ(rig.engine.FindObjectsOfType<DancePreview>().size(), 0u);
}

TEST(DancePicker, AStoredDanceThatIsNotThereStartsOnTheFirst) {
    GarageRig rig([](PreferenceStore& p) { LongPrefs::SetLong(p, prefkeys::kDanceDeffault, 9); });
    ASSERT_TRUE(rig.Click("Canvas/Garage/DANCE"));
    // The stored 9 is past the four dances, and the stored value itself is replaced by 0, not just
    // the highlighted row.
    EXPECT_EQ(LongPrefs::GetLong(rig.prefs(), prefkeys::kDanceDeffault), 0);
    ExpectSelected(rig.Details("Canvas/Garage/DancePanel/Content/SpawnPoint/Row 0"), true, "dance 1");
}

} // namespace
} // namespace tv
