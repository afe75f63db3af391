/*
 * Follows the first seconds of a race: the countdown texts, the freeze that holds the car until
 * GO, the ban on early throttle for cars without the player's tag, and the nitro charge that
 * follows. Each test runs a fresh CarRig to chosen moments and reads texts, constraints and inputs
 * there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "vehicle/CarRig.h"
#include "vehicle/VehicleParent.h"

namespace tv {
namespace {

TEST(StartCountdown, ShowsReadyThreeTwoOneGoThenClearsAndReleasesTheCar) {
    LogCapture log;
    CarRig rig;
    struct Mark {
        double at;
        std::string text;
    };
    // Each mark lies in the middle of its second, so a frame more or less cannot change the text
    // seen.
    const std::vector<Mark> marks = {{0.5, ""}, {1.5, "READY"}, {2.5, "3"}, {3.5, "2"}, {4.5, "1"}, {5.5, "GO"}, {6.5, ""}};
    double t = 0.0;
    for (const Mark& m : marks) {
        // Run takes a duration, so it gets the gap since the last mark, such as 1.0 from 0.5 to
        // 1.5.
        rig.Run(m.at - t);
        t = m.at;
        EXPECT_EQ(rig.countdown->text, m.text) << "at " << m.at << " s";
        if (m.at < 5.0 && m.at > 0.1) {
            EXPECT_EQ(rig.body->constraints(), RigidbodyConstraints::FreezePositionZ) << "at " << m.at << " s";
        }
    }
    EXPECT_EQ(rig.body->constraints(), RigidbodyConstraints::None);
    EXPECT_EQ(log.count("started"), 1);
}

TEST(StartCountdown, NitroChargesNineToZeroAndBecomesUsableTenSecondsAfterGo) {
    CarRig rig;
    rig.Run(5.5);
    EXPECT_FALSE(rig.vp->canUseBoost);
    // Now 6.5 s in, one second after the GO mark. The number falls by one a second, so 8 s later
    // it is 1, and nitro unlocks when it reaches 0.
    rig.Run(1.0);
    EXPECT_EQ(rig.nitroText->text, "9");
    rig.Run(8.0);
    EXPECT_EQ(rig.nitroText->text, "1");
    EXPECT_FALSE(rig.vp->canUseBoost);
    rig.Run(1.0);
    EXPECT_EQ(rig.nitroText->text, "0");
    EXPECT_TRUE(rig.vp->canUseBoost);
}

TEST(StartCountdown, AiThrottleIsSuppressedDuringTheFirstFiveSecondsButThePlayersIsNot) {
    struct Case {
        const char* tag;
        double at;
        float expected;
    };
    // The times sit on either side of the five-second limit.
    for (const Case c : {Case{"Igrok", 4.9, 1.f}, Case{"Untagged", 4.9, 0.f}, Case{"Untagged", 5.1, 1.f}}) {
        CarRigOptions o;
        o.tag = c.tag;
        // Compared as a std::string, since == on two char pointers would compare addresses.
        o.engineTag = c.tag == std::string("Igrok") ? "IgrokMotor" : "Untagged";
        CarRig rig(o);
        rig.Run(c.at);
        rig.vp->SetAccel(1.f);
        EXPECT_FLOAT_EQ(rig.vp->accelInput, c.expected) << c.tag << " at " << c.at;
    }
}

TEST(StartCountdown, MissingTextsAreReportedAndTheCarIsStillReleased) {
    LogCapture log;
    CarRigOptions o;
    // The release must not depend on the texts: a missing one is logged by name, and the countdown
    // still runs to its end.
    o.withTexts = false;
    CarRig rig(o);
    rig.Run(5.5);
    EXPECT_TRUE(log.contains("\"Countdown\""));
    EXPECT_EQ(rig.body->constraints(), RigidbodyConstraints::None);
}

TEST(PoseRecorder, StopsForGoodOnACarThatIsNotThePlayer) {
    CarRigOptions o;
    o.tag = "Untagged";
    o.engineTag = "Untagged";
    CarRig rig(o);
    rig.Run(3.5);
    EXPECT_EQ(rig.vp->RunningSequenceCount("PoseRecorder"), 0);
}

} // namespace
} // namespace tv
