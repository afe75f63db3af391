/*
 * Pins the preference keys and their defaults, because a key spelled differently no longer finds a
 * value saved under the old spelling. The defaults are checked by reading an empty store, and the
 * race keys by building them from an index.
 */
#include "shell/PrefKeys.h"

#include "platform/prefs/PreferenceStore.h"
#include "shell/PaintPrefs.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

namespace pk = prefkeys;

TEST(PrefKeys, AFreshInstallReadsTheDocumentedDefaults) {
    PreferenceStore store;
    EXPECT_EQ(store.GetInt(pk::kResolution, pk::kResolutionDefault), 1);
    EXPECT_EQ(store.GetInt(pk::kShadows, pk::kShadowsDefault), 1);
    EXPECT_EQ(store.GetInt(pk::kEffects, pk::kEffectsDefault), 0);
    EXPECT_EQ(store.GetInt(pk::kPosteffects, pk::kPosteffectsDefault), 1);
    EXPECT_EQ(store.GetFloat(pk::kAntialising, pk::kAntialisingDefault), 0.f);
    EXPECT_EQ(store.GetInt(pk::kControlType, pk::kControlTypeDefault), 0);
    EXPECT_EQ(store.GetInt(pk::kFramerate, pk::kFramerateDefault), 0);
    EXPECT_EQ(store.GetInt(pk::kPlayerCar, pk::kPlayerCarDefault), 0);
    EXPECT_EQ(store.GetInt(pk::kScene, pk::kSceneDefault), 0);
    EXPECT_EQ(store.GetString(pk::kCurrentRaceID), "");

    // With neither a player car nor a skin stored, car 0's key is looked up and the default text
    // is "0 0".
    const auto paint = PaintPrefs::Read(store);
    ASSERT_TRUE(paint.has_value());
    EXPECT_EQ(paint->car, "0");
    EXPECT_EQ(paint->paint, "0");
}

TEST(PrefKeys, KeysKeepTheirStoredSpelling) {
    EXPECT_EQ(pk::kAntialising, "Antialising");
    EXPECT_EQ(pk::kSkinDeffault, "skinDeffault");
    EXPECT_EQ(pk::kIsMultiplayer, "isMultiplayer");
    EXPECT_EQ(pk::kUserID, "UserID");
}

TEST(PrefKeys, RaceTimeKeysCountRacesFromZero) {
    struct Case {
        int raceIndex;
        const char* time;
        const char* place;
    };
    // The race index is the last number, written without padding, so 9 and 12 give keys of
    // different length; the 1 before it stays the same.
    const Case cases[] = {
        {0, "RaceTime 1 0", "RaceTime Place 1 0"},
        {9, "RaceTime 1 9", "RaceTime Place 1 9"},
        {12, "RaceTime 1 12", "RaceTime Place 1 12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pk::RaceTimeKey(c.raceIndex), c.time);
        EXPECT_EQ(pk::RaceTimePlaceKey(c.raceIndex), c.place);
    }
}

} // namespace
} // namespace tv
