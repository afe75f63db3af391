/*
 * Pins how a 64-bit value is kept in a store of 32-bit ints: SetLong writes one entry for the key
 * plus "_lowBits" and one for the key plus "_highBits", and GetLong joins them again. The tests
 * read the halves straight from the store as well as through GetLong, so that matching mistakes in
 * writing and reading cannot cancel out.
 */
#include "shell/LongPrefs.h"

#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <limits>

namespace tv {
namespace {

TEST(LongPrefs, MinusOneStoresMinusOneInBothHalvesAndReadsBack) {
    PreferenceStore store;
    LongPrefs::SetLong(store, "skinDeffault", -1);
    // The fallback of 123 differs from the expected half, so an entry that was never written fails
    // here instead of passing through its default.
    EXPECT_EQ(store.GetInt("skinDeffault_lowBits", 123), -1);
    EXPECT_EQ(store.GetInt("skinDeffault_highBits", 123), -1);
    EXPECT_EQ(LongPrefs::GetLong(store, "skinDeffault", 0), -1);
    EXPECT_FALSE(store.HasKey("skinDeffault")); // nothing under the key itself
}

TEST(LongPrefs, FiveStoresFiveLowAndZeroHigh) {
    PreferenceStore store;
    LongPrefs::SetLong(store, "danceDeffault", 5);
    EXPECT_EQ(store.GetInt("danceDeffault_lowBits", 123), 5);
    EXPECT_EQ(store.GetInt("danceDeffault_highBits", 123), 0);
    EXPECT_EQ(LongPrefs::GetLong(store, "danceDeffault"), 5);
}

TEST(LongPrefs, ValuesRoundTripAndSplitIntoTwosComplementHalves) {
    struct Case {
        std::int64_t value;
        std::int32_t low;
        std::int32_t high;
    };
    // 0xFFFF'FFFF is the telling case: its low half reads as -1 while its high half is 0, so a
    // join that sign-extended the low half would return -1 instead of 4294967295.
    const Case cases[] = {
        {0, 0, 0},
        {1, 1, 0},
        {-1, -1, -1},
        {0x1'0000'0000LL, 0, 1},
        {0xFFFF'FFFFLL, -1, 0},
        {0x8000'0000LL, std::numeric_limits<std::int32_t>::min(), 0},
        {-0x1'0000'0000LL, 0, -1},
        {std::numeric_limits<std::int64_t>::max(), -1, std::numeric_limits<std::int32_t>::max()},
        {std::numeric_limits<std::int64_t>::min(), 0, std::numeric_limits<std::int32_t>::min()},
        {0x1234'5678'9ABC'DEF0LL, static_cast<std::int32_t>(0x9ABC'DEF0u), 0x1234'5678},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // No case expects 7, so a half that SplitLong leaves untouched is noticed.
        std::int32_t low = 7;
        std::int32_t high = 7;
        LongPrefs::SplitLong(c.value, low, high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);

        PreferenceStore store;
        LongPrefs::SetLong(store, "k", c.value);
        EXPECT_EQ(store.GetInt("k_lowBits"), c.low);
        EXPECT_EQ(store.GetInt("k_highBits"), c.high);
        EXPECT_EQ(LongPrefs::GetLong(store, "k", 99), c.value);
    }
}

TEST(LongPrefs, ANeverWrittenKeyReadsBackTheDefaultExactly) {
    const std::int64_t defaults[] = {0,
                                     5,
                                     -1,
                                     -5,
                                     0x1'0000'0000LL,
                                     -0x1'0000'0001LL,
                                     std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max()};
    // Nothing is written here, so both halves come from the default: -0x1'0000'0001 splits into
    // high -2 and low -1 and must join to the same number.
    PreferenceStore store;
    for (std::int64_t d : defaults) EXPECT_EQ(LongPrefs::GetLong(store, "raceDeffault", d), d) << d;
    EXPECT_EQ(LongPrefs::GetLong(store, "raceDeffault"), 0);
}

TEST(LongPrefs, AMissingHalfTakesItsPartOfTheDefault) {
    PreferenceStore store;
    store.SetInt("k_lowBits", 5);
    // High half absent: it comes from the default's high half (-1 for a negative default).
    EXPECT_EQ(LongPrefs::GetLong(store, "k", -1), static_cast<std::int64_t>(0xFFFF'FFFF'0000'0005ULL));
    // With a default of 0 the missing high half is 0, so the same stored low half now reads as
    // plain 5.
    EXPECT_EQ(LongPrefs::GetLong(store, "k", 0), 5);
}

} // namespace
} // namespace tv
