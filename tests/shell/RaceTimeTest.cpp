#include <gtest/gtest.h>

#include "shell/AppSettings.h"
#include "shell/RaceTime.h"

namespace tv {
namespace {

// T truncates the hundredths while the race clock on screen rounds them, so the finish text
// may read one hundredth more than the time the records keep.
TEST(RaceTime, TruncatesToHundredthsWhereTheClockTextRoundsThem) {
    struct Case {
        double sceneClock;
        int time;
        const char* shownHundredths;
    };
    for (const Case& c : {Case{88.456, 83045, "46"}, Case{88.451, 83045, "45"}, Case{65.999, 60099, "99"},
                          Case{6.005, 1000, "01"}, Case{5.0, 0, "00"}}) {
        SCOPED_TRACE(c.sceneClock);
        EXPECT_EQ(RaceTime::FromSceneClock(c.sceneClock), c.time);
        EXPECT_EQ(AppSettings::FormatTime(static_cast<float>(c.sceneClock - RaceTime::kCountdownSeconds), 2),
                  c.shownHundredths);
    }
}

} // namespace
} // namespace tv
