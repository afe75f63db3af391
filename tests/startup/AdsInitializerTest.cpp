// The rewarded-advert gate in a headless engine with the test advert network.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/TestAdProvider.h"
#include "platform/ui/Toast.h"
#include "startup/AdOverlay.h"
#include "startup/AdsInitializer.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tv {

/// Stands in for the menu's room manager: counts the random joins asked of it.
class RandomJoinCounter : public Component {
    TV_COMPONENT(RandomJoinCounter, Component)
public:
    // The gate cannot name this test type, so the string registered here is its way to
    // connectMulti; under another string the joins would stay at 0.
    static void Reflect(TypeBuilder<RandomJoinCounter>& b) { b.Method("connectMulti", &RandomJoinCounter::connectMulti); }
    int joins = 0;
    void connectMulti() { ++joins; }
};
TV_DEFINE_COMPONENT(RandomJoinCounter)

namespace {

constexpr const char* kUnit = "rewarded-android";

// The log comes before the engine, so it is capturing while the engine is built and still there
// while the engine is torn down. The raw pointers refer to objects the engine holds, so they are
// good only as long as the rig lives.
struct AdRig {
    LogCapture log;
    Engine engine;
    TestAdProvider* ads = nullptr;
    GameObject* screen = nullptr;
    Toast* toast = nullptr;
    RandomJoinCounter* rooms = nullptr;
    AdsInitializer* gate = nullptr;
    std::vector<std::string> toasts;

    // Builds the gate last, when the network, the screen and the room counter it is given already
    // exist. The clock handed to the network captures this rig's address, so a rig must stay where
    // it was constructed.
    explicit AdRig(AdFailures failures = {}) {
        auto network = std::make_unique<TestAdProvider>([this] { return engine.time().realtimeSinceStartup; }, failures);
        ads = network.get();
        engine.AddModule(std::move(network));
        screen = &engine.CreateGameObject("AdsThanksScreen");
        screen->SetActive(false);
        toast = &engine.CreateGameObject("Toast").AddComponent<Toast>();
        rooms = &engine.CreateGameObject("Rooms").AddComponent<RandomJoinCounter>();
        gate = &engine.CreateGameObject("Ads").AddComponent<AdsInitializer>([&](AdsInitializer& a) {
            a._androidGameId = "torvane-test";
            a.adsThanksScreen = screen;
            a.multiplayerManager = rooms;
        });
    }
    // Frames of 1/20 s, noting each toast as it comes up.
    void Seconds(double seconds) {
        // The 1e-9 s of slack absorbs rounding in the summed frame times: Seconds(0.2) should run
        // 4 frames, and a clock a hair short of the end would add a fifth.
        for (double end = engine.time().realtimeSinceStartup + seconds;
             engine.time().realtimeSinceStartup < end - 1e-9;) {
            const int queued = toast->queuedCount();
            const bool was = toast->isShowing();
            engine.RunFrame(0.05);
            // Compared across one frame, either sign means a new toast: hidden before and showing
            // now, or more waiting than before. At most one text is noted per frame.
            if ((toast->isShowing() && !was) || toast->queuedCount() > queued) toasts.push_back(toast->currentText());
        }
    }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(ads->events().begin(), ads->events().end(), event));
    }
};

TEST(AdsInitializer, AWatchedAdvertIsShownAtTheFirstFiveSecondCheckAndJoinsARandomRoom) {
    AdRig rig;
    EXPECT_TRUE(rig.ads->testMode());
    EXPECT_EQ(rig.gate->_adUnitId, kUnit);
    rig.Seconds(2);
    EXPECT_TRUE(rig.gate->adLoaded);
    EXPECT_TRUE(rig.log.contains("Ad initialisation complete."));
    EXPECT_TRUE(rig.log.contains(std::string("Loading Ad: ") + kUnit));
    EXPECT_TRUE(rig.log.contains(std::string("Ad Loaded: ") + kUnit));

    // Loaded already, yet not shown at once: at the first check, 5 s after the press.
    rig.gate->prepareForAd();
    EXPECT_TRUE(rig.screen->activeSelf());
    // Pressed at 2 s, so the check falls at 7 s: this step ends at 6.9 s, the next at 7.1 s.
    rig.Seconds(4.9);
    EXPECT_EQ(rig.Count(std::string("show ") + kUnit), 0);
    rig.Seconds(0.2);
    EXPECT_EQ(rig.Count(std::string("show ") + kUnit), 1);
    EXPECT_EQ(rig.Count(std::string("load ") + kUnit), 1); // no second load before the show
    EXPECT_TRUE(rig.ads->showing());
    rig.Seconds(5.1);
    EXPECT_EQ(rig.rooms->joins, 1);
    EXPECT_TRUE(rig.log.contains("Rewarded advert completed"));
    // The next advert is asked for at once, without the load line; the waiting screen stays.
    EXPECT_EQ(rig.Count(std::string("load ") + kUnit), 2);
    EXPECT_EQ(rig.log.count("Loading Ad: "), 1);
    EXPECT_FALSE(rig.gate->adLoaded);
    EXPECT_TRUE(rig.screen->activeSelf());
    rig.Seconds(1.1);
    EXPECT_TRUE(rig.gate->adLoaded);
    EXPECT_TRUE(rig.toasts.empty());
}

TEST(AdsInitializer, ASkippedAdvertLeadsNowhereAndTheNextPressShowsAgainWithoutALoad) {
    AdRig rig;
    rig.ads->closeAfter = 1;
    rig.Seconds(2);
    rig.gate->prepareForAd();
    rig.Seconds(6.5);
    EXPECT_EQ(rig.Count(std::string("skipped ") + kUnit), 1);
    EXPECT_EQ(rig.rooms->joins, 0);
    EXPECT_TRUE(rig.screen->activeSelf());
    // A skip leaves adLoaded true, and that flag sends the next press straight to a show: the
    // loads stay at 1.
    EXPECT_TRUE(rig.gate->adLoaded);
    // The network used the advert up, so the second show is refused: the show-failed path.
    rig.gate->prepareForAd();
    rig.Seconds(5.1);
    EXPECT_EQ(rig.Count(std::string("load ") + kUnit), 1);
    EXPECT_EQ(rig.Count(std::string("show ") + kUnit), 2);
    EXPECT_FALSE(rig.screen->activeSelf());
    ASSERT_EQ(rig.toasts.size(), 1u);
    EXPECT_EQ(rig.toasts[0], "Error showing Ad : NOT_READY - no advert of rewarded-android is loaded");
    EXPECT_TRUE(rig.log.contains("Error showing Ad Unit rewarded-android: NOT_READY - no advert of rewarded-android is loaded"));
    EXPECT_EQ(rig.rooms->joins, 0);
}

TEST(AdsInitializer, LoadErrorsCloseTheWaitingScreenWithAToastAndTheButtonLoadsAgain) {
    // The middle count makes the first two loads fail; the third succeeds.
    AdRig rig({0, 2, 0});
    rig.Seconds(2);
    EXPECT_FALSE(rig.gate->adLoaded);
    ASSERT_EQ(rig.toasts.size(), 1u);
    EXPECT_EQ(rig.toasts[0], "Error loading Ad : NO_FILL - no advert to fill the unit");
    EXPECT_TRUE(rig.log.contains("Error loading Ad Unit rewarded-android: NO_FILL - no advert to fill the unit"));
    // No retry of its own; the press loads again (and fails again: the screen closes).
    rig.Seconds(10);
    EXPECT_EQ(rig.Count(std::string("load ") + kUnit), 1);
    rig.gate->prepareForAd();
    EXPECT_TRUE(rig.screen->activeSelf());
    rig.Seconds(1.1);
    EXPECT_FALSE(rig.screen->activeSelf());
    EXPECT_EQ(rig.toasts.size(), 2u);
    // The second press's sequence goes on checking; a third press loads one that arrives in
    // time, and the advert plays at the next check of either.
    rig.gate->prepareForAd();
    // The second press was at 12 s and the third at 13.1 s, so their checks fall at 17 and 18.1 s,
    // both inside this step, which ends at 18.2 s. Both may have asked for a show by then, hence
    // at least one rather than exactly one.
    rig.Seconds(5.1);
    EXPECT_GE(rig.Count(std::string("show ") + kUnit), 1);
    rig.Seconds(5.1);
    EXPECT_EQ(rig.rooms->joins, 1);
}

TEST(AdsInitializer, TwoPressesBeforeALoadShowOnceAndTheSecondRequestTakesTheShowFailedPath) {
    AdRig rig;
    rig.Seconds(0.6); // initialised, the first advert still loading
    EXPECT_FALSE(rig.gate->adLoaded);
    rig.gate->prepareForAd();
    rig.gate->prepareForAd();
    // A press does not replace the sequence already running; both check 5 s later, and the second
    // asks while the first one's advert is up.
    EXPECT_EQ(rig.gate->RunningSequenceCount("waitForAd"), 2);
    rig.Seconds(5.1);
    EXPECT_EQ(rig.Count(std::string("show ") + kUnit), 2);
    ASSERT_EQ(rig.toasts.size(), 1u);
    EXPECT_EQ(rig.toasts[0], "Error showing Ad : ALREADY_SHOWING - an advert is already showing");
    EXPECT_FALSE(rig.screen->activeSelf());
    rig.Seconds(5.1);
    EXPECT_EQ(rig.rooms->joins, 1); // the advert that did play still counts
}

TEST(AdsInitializer, AnotherUnitsAdvertNeitherCountsAsLoadedNorJoinsARoom) {
    AdRig rig;
    rig.Seconds(2);
    // Passing the gate as listener sends it another unit's callbacks, so only its own comparison
    // of unit names can keep them apart from its advert's.
    rig.ads->Load("another-unit", rig.gate);
    rig.ads->Show(kUnit, nullptr); // the gate's own advert played by someone else: used up
    // One advert plays at a time, so the gate's own has to finish before the other unit can be
    // shown.
    rig.Seconds(6);
    rig.gate->adLoaded = false;
    rig.Seconds(1.1);
    EXPECT_TRUE(rig.log.contains("Ad Loaded: another-unit"));
    EXPECT_FALSE(rig.gate->adLoaded);
    rig.ads->Show("another-unit", rig.gate);
    rig.Seconds(5.2);
    EXPECT_EQ(rig.Count("completed another-unit"), 1);
    EXPECT_EQ(rig.rooms->joins, 0);
}

TEST(AdsInitializer, AFailedInitialisationIsTriedAgainAfter5_10_20_40ThenEvery60Seconds) {
    AdRig rig({-1, 0, 0});
    std::vector<double> starts{0}; // the first at its creation
    // 260 s of frames: with half a second per refusal the tries start at 0, 5.5, 16, 36.5, 77,
    // 137.5 and 198 s, which gives the seven needed for six gaps.
    for (int frame = 0; frame < 20 * 260; ++frame) {
        const int before = rig.Count("initialize");
        rig.Seconds(0.05);
        if (rig.Count("initialize") > before) starts.push_back(rig.engine.time().realtimeSinceStartup);
    }
    // Each try takes the network half a second to refuse, then the wait.
    ASSERT_GE(starts.size(), 7u);
    const double waits[] = {5, 10, 20, 40, 60, 60};
    // Both ends of a gap are read at frame ends, so 0.11 allows an error of two frames.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(starts[i + 1] - starts[i], 0.5 + waits[i], 0.11) << i;
    EXPECT_TRUE(rig.log.contains("Ad initialisation failed: INTERNAL_ERROR - the test network did not start (trying again in 5 s)"));
    EXPECT_TRUE(rig.log.contains("(trying again in 60 s)"));
    EXPECT_TRUE(rig.toasts.empty());

    // Two failures, then it starts and loads.
    AdRig late({2, 0, 0});
    // Starts at 0, 5.5 and 16 s; the third succeeds at about 16.5 s and leaves time for the load
    // before 18 s.
    late.Seconds(18);
    EXPECT_EQ(late.Count("initialize"), 3);
    EXPECT_TRUE(late.gate->adLoaded);
}

TEST(AdOverlay, CoversTheScreenWhileAnAdvertPlaysAndItsCloseControlSkipsIt) {
    AdRig rig;
    GameObject& canvas = rig.engine.CreateGameObject("AdCanvas");
    GameObject& panel = rig.engine.CreateGameObject("Advert", &canvas.transform());
    Text& words = panel.AddComponent<Text>();
    auto& overlay = canvas.AddComponent<AdOverlay>([&](AdOverlay& o) {
        o.panel = &panel;
        o.countdown = &words;
    });
    rig.Seconds(2);
    EXPECT_FALSE(panel.activeSelf());
    rig.gate->prepareForAd();
    rig.Seconds(5.1);
    EXPECT_TRUE(panel.activeSelf());
    rig.Seconds(1.0);
    // About 1.1 s into a 5 s advert some 3.9 s remain, which reads as 4.
    EXPECT_EQ(words.text, "Reward in 4 s");
    overlay.close();
    rig.Seconds(0.1);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(rig.Count(std::string("skipped ") + kUnit), 1);
    EXPECT_EQ(rig.rooms->joins, 0);
}

TEST(AdsInitializer, OpenDiscordOpensOnlyWebLinks) {
    AdRig rig;
    auto links = std::make_unique<LinkOpener>("");
    auto* opener = links.get();
    // Added after the gate exists, so the gate has to find the opener when a link is opened, not
    // when it is itself created.
    rig.engine.AddModule(std::move(links));
    // An upper-case scheme is accepted, and the text after it goes through as it stands, $(id)
    // included.
    for (const char* url : {"https://discord.example/invite/torvane", "HTTP://example.org/a?b=1&c=$(id)"})
        rig.gate->OpenDiscord(url);
    // In turn: two other schemes, no host, a space, another scheme, no scheme at all, and nothing.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://", "https://a b", "mailto:x@example.org",
                            "xdg-open", ""})
        rig.gate->OpenDiscord(url);
    EXPECT_EQ(opener->opened(),
              (std::vector<std::string>{"https://discord.example/invite/torvane", "HTTP://example.org/a?b=1&c=$(id)"}));
    EXPECT_TRUE(rig.log.contains("open link \"file:///etc/passwd\": not an http or https link; not opened"));
    EXPECT_TRUE(rig.log.contains("open link \"https://a b\": spaces or control characters in the link; not opened"));
}

} // namespace
} // namespace tv
