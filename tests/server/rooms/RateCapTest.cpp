// The caps on a player's rates, on a clock the test moves by hand.
#include "server/rooms/RateCap.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using Verdict = RateCap::Verdict;

// Sends `perSecond` events a second for `seconds`, starting at `start`; counts the verdicts.
struct Tally {
    int passed = 0, dropped = 0, floodAt = -1;
};
Tally Send(RateCap& cap, double start, double perSecond, double seconds) {
    Tally tally;
    const int events = static_cast<int>(perSecond * seconds);
    for (int i = 0; i < events; ++i) {
        switch (cap.Take(start + i / perSecond)) {
        case Verdict::Pass: ++tally.passed; break;
        case Verdict::Drop: ++tally.dropped; break;
        case Verdict::Flood:
            if (tally.floodAt < 0) tally.floodAt = i;
            break;
        }
    }
    return tally;
}

TEST(RateCap, ASecondsWorthPassesAtOnceThenTheRateAndTheRestIsDropped) {
    RateCap cap(90, 3, 5);
    const auto burst = Send(cap, 10.0, 1e6, 200 / 1e6); // 200 in a fifth of a millisecond
    EXPECT_EQ(burst.passed, 90);
    EXPECT_EQ(burst.dropped, 110);
    EXPECT_EQ(cap.DroppedInWindow(), 110);
    // Half a second later, half a second's worth again.
    const auto later = Send(cap, 10.5, 1e6, 100 / 1e6);
    EXPECT_EQ(later.passed, 45);
    // At the cap itself nothing is dropped.
    RateCap steady(20, 3, 5);
    const auto even = Send(steady, 3.0, 20, 30);
    EXPECT_EQ(even.dropped, 0);
    EXPECT_EQ(even.floodAt, -1);
}

TEST(RateCap, OnlyFiveWholeSecondsInARowOverThreeTimesTheCapAreAFlood) {
    struct Case {
        double rate; // events a second, against a cap of 10
        double seconds;
        bool flood;
    };
    const Case cases[] = {
        {31, 6, true},   // just over 3x: the fifth second trips it
        {30, 20, false}, // 3x exactly is not over
        {100, 3.9, false}, // far over, but under five seconds
    };
    for (const auto& c : cases) {
        RateCap cap(10, 3, 5);
        const auto tally = Send(cap, 100.0, c.rate, c.seconds);
        EXPECT_EQ(tally.floodAt >= 0, c.flood) << c.rate << "/s for " << c.seconds << " s";
        if (c.flood) {
            // Not before four whole seconds over the limit.
            EXPECT_GE(tally.floodAt, static_cast<int>(4 * c.rate)) << c.rate;
            EXPECT_LT(tally.floodAt, static_cast<int>(5 * c.rate) + 1) << c.rate;
        }
    }
    // A pause breaks the run: four seconds over, one quiet second, four over again.
    RateCap cap(10, 3, 5);
    EXPECT_EQ(Send(cap, 0.0, 40, 4).floodAt, -1);
    EXPECT_EQ(Send(cap, 5.0, 40, 4).floodAt, -1);
}

TEST(RateCap, ACapAMinuteCountsOnlyWhatItIsGivenAndRefillsOverTheMinute) {
    RateCap guesses(10.0 / 60, 1e12, 5, 60);
    EXPECT_TRUE(guesses.Idle(0));
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(guesses.Exhausted(i * 0.1)) << i;
        EXPECT_EQ(guesses.Take(i * 0.1), Verdict::Pass) << i;
    }
    // Ten in the first second; a token comes back every 6 s (0.15 of one had come by 0.9 s).
    EXPECT_TRUE(guesses.Exhausted(1));
    EXPECT_TRUE(guesses.Exhausted(5.9));
    EXPECT_FALSE(guesses.Exhausted(6.1));
    EXPECT_FALSE(guesses.Idle(30));
    EXPECT_TRUE(guesses.Idle(61));
}

} // namespace
} // namespace tv
