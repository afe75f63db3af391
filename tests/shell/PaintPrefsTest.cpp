/*
 * Checks the paint choice, kept as text made of two numbers with a space between, under a key
 * chosen by the player car entry. Read falls back to DefaultValue when that key is absent and
 * splits the text without converting it, which leaves bad numbers to ParseInt. Read and Write both
 * follow the player car entry, so it has to be set before either call unless car 0 is meant.
 */
#include "shell/PaintPrefs.h"

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/LongPrefs.h"
#include "shell/PrefKeys.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

namespace pk = prefkeys;

TEST(PaintPrefs, PlayerCarChoosesThePaintKey) {
    EXPECT_EQ(PaintPrefs::KeyForCar(0), std::optional<std::string_view>("colorTrophyTruck"));
    EXPECT_EQ(PaintPrefs::KeyForCar(1), std::optional<std::string_view>("colorTeshka"));
    EXPECT_FALSE(PaintPrefs::KeyForCar(2).has_value());
    EXPECT_FALSE(PaintPrefs::KeyForCar(-1).has_value());
}

TEST(PaintPrefs, SecondCarWithoutStoredPaintDefaultsToTheChosenSkin) {
    PreferenceStore store;
    store.SetInt(pk::kPlayerCar, 1);
    // Skin 1 makes the default text "1 0", which Read splits into car "1" and paint "0".
    LongPrefs::SetLong(store, pk::kSkinDeffault, 1);
    ASSERT_FALSE(store.HasKey(pk::kColorTeshka));
    const auto paint = PaintPrefs::Read(store);
    ASSERT_TRUE(paint.has_value());
    EXPECT_EQ(paint->car, "1");
    EXPECT_EQ(paint->paint, "0");
}

TEST(PaintPrefs, DefaultTruncatesTheSkinTo32Bits) {
    PreferenceStore store;
    // Only the low half of the stored skin survives: 0x1'0000'0003 has high half 1 and low half 3,
    // so the text starts with 3.
    LongPrefs::SetLong(store, pk::kSkinDeffault, 0x1'0000'0003LL);
    EXPECT_EQ(PaintPrefs::DefaultValue(store), "3 0");
    LongPrefs::SetLong(store, pk::kSkinDeffault, -2);
    EXPECT_EQ(PaintPrefs::DefaultValue(store), "-2 0");
}

TEST(PaintPrefs, WriteStoresUnderTheChosenCarOnly) {
    PreferenceStore store;
    store.SetInt(pk::kPlayerCar, 1);
    EXPECT_TRUE(PaintPrefs::Write(store, 1, 4));
    EXPECT_EQ(store.GetString(pk::kColorTeshka), "1 4");
    EXPECT_FALSE(store.HasKey(pk::kColorTrophyTruck));

    // Changing the player car entry moves later calls to the other key. Read must now give the 2
    // just written, not the 4 stored for the Teshka.
    store.SetInt(pk::kPlayerCar, 0);
    EXPECT_TRUE(PaintPrefs::Write(store, 0, 2));
    EXPECT_EQ(store.GetString(pk::kColorTrophyTruck), "0 2");
    const auto paint = PaintPrefs::Read(store);
    ASSERT_TRUE(paint.has_value());
    EXPECT_EQ(paint->paint, "2");
}

TEST(PaintPrefs, ACarWithoutAPaintKeyReadsAndWritesNothing) {
    PreferenceStore store;
    store.SetInt(pk::kPlayerCar, 5);
    EXPECT_FALSE(PaintPrefs::Read(store).has_value());
    EXPECT_FALSE(PaintPrefs::Write(store, 5, 1));
    // The one entry is the player car set above, so the refused Write left no key behind.
    EXPECT_EQ(store.Size(), 1u);
}

TEST(PaintPrefs, MalformedTextIsReturnedAsSplitAndLogged) {
    struct Case {
        const char* stored;
        const char* car;
        const char* paint;
        bool logged; // not exactly one space; bad numbers are left to ParseInt
    };
    // Parts beyond the second are dropped. In "0  2" the second part is the empty text between the
    // two spaces, so the 2 is lost, while " 3" has exactly one space and passes unlogged despite
    // its empty car.
    const Case cases[] = {
        {"", "", "", true},
        {"7", "7", "", true},
        {"0 2 9", "0", "2", true},
        {"0  2", "0", "", true},
        {" 3", "", "3", false},
        {"a b", "a", "b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PreferenceStore store;
        // No player car is set, so Read uses the key of car 0, the one written here.
        store.SetString(pk::kColorTrophyTruck, c.stored);
        LogCapture log;
        const auto paint = PaintPrefs::Read(store);
        ASSERT_TRUE(paint.has_value());
        EXPECT_EQ(paint->car, c.car);
        EXPECT_EQ(paint->paint, c.paint);
        EXPECT_EQ(log.contains("colorTrophyTruck"), c.logged);
    }
}

TEST(PaintPrefs, ParseIntAcceptsWholeNumbersAndFallsBackOtherwise) {
    struct Case {
        const char* text;
        std::int32_t expected;
        bool ok;
    };
    // -1 is the fallback, so a -1 result marks a rejected text. 2147483648 is one past the largest
    // 32-bit int and must be rejected, not wrapped.
    const Case cases[] = {
        {"0", 0, true},        {"2", 2, true},          {"-3", -3, true},          {"+4", 4, true},
        {"2147483647", 2147483647, true},                {"", -1, false},           {"x", -1, false},
        {"2x", -1, false},     {" 2", -1, false},       {"2 ", -1, false},         {"+", -1, false},
        {"+-2", -1, false},    {"2147483648", -1, false}, {"1.5", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_EQ(PaintPrefs::ParseInt(c.text, -1, "colorTeshka"), c.expected);
        EXPECT_EQ(log.contains("colorTeshka"), !c.ok);
        if (!c.ok) {
            // The log must quote the rejected text; for the empty text that means two quote marks
            // side by side.
            EXPECT_TRUE(log.contains(std::string("\"") + c.text + "\""));
        }
    }
}

} // namespace
} // namespace tv
