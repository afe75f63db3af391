#include "platform/net/NetworkClock.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(NetworkClock, TakesTheOffsetOfTheQuickestOfTheLastTwentyPings) {
    NetworkClock clock;
    EXPECT_FALSE(clock.Synced());
    EXPECT_EQ(clock.Now(5), 0);
    // Server 100 s ahead; a slow ping (0.4 s) whose answer was read late, then a quick one.
    clock.AddSample(0.0, 100.3, 0.4);  // offset 100.3 + 0.2 - 0.4 = 100.1
    EXPECT_NEAR(clock.Now(1.0), 101.1, 1e-9);
    clock.AddSample(1.0, 101.01, 1.02); // rtt 0.02: offset 101.01 + 0.01 - 1.02 = 100.0
    EXPECT_NEAR(clock.BestRoundTrip(), 0.02, 1e-12);
    // The better offset is 0.1 s behind: network time holds instead of stepping back.
    EXPECT_NEAR(clock.Now(1.05), 101.1, 1e-9);
    EXPECT_NEAR(clock.Now(1.2), 101.2, 1e-9);
    // A negative round trip says nothing and is ignored.
    clock.AddSample(3.0, 500, 2.0);
    EXPECT_NEAR(clock.Now(2.0), 102.0, 1e-9);
    // After twenty slower pings the quick one has aged out.
    for (int i = 0; i < 20; ++i) clock.AddSample(10.0 + i, 110.0 + i + 0.1, 10.2 + i); // offset 99.9... rtt 0.2
    EXPECT_NEAR(clock.BestRoundTrip(), 0.2, 1e-9);
    EXPECT_NEAR(clock.Now(40.0), 40.0 + 100.1 + 0.1 - 0.2, 1e-9);
}

} // namespace
} // namespace tv
