// The test-mode advert network on a clock the test moves by hand.
#include "platform/core/Engine.h"
#include "platform/services/TestAdProvider.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Turns each callback into one line of text, in the order heard, so a test can compare a whole
// sequence at once.
struct Heard : AdListener {
    std::vector<std::string> calls;
    void OnInitializationComplete() override { calls.push_back("initialized"); }
    void OnInitializationFailed(AdInitError e, const std::string& m) override {
        calls.push_back("init failed " + std::string(AdErrorName(e)) + " " + m);
    }
    void OnAdLoaded(const std::string& u) override { calls.push_back("loaded " + u); }
    // The message is dropped here, so expected load failures hold only the unit and the error
    // name. Failures to start or to show keep their message.
    void OnAdFailedToLoad(const std::string& u, AdLoadError e, const std::string&) override {
        calls.push_back("load failed " + u + " " + std::string(AdErrorName(e)));
    }
    void OnShowFailure(const std::string& u, AdShowError e, const std::string& m) override {
        calls.push_back("show failed " + u + " " + std::string(AdErrorName(e)) + ": " + m);
    }
    void OnShowStart(const std::string& u) override { calls.push_back("start " + u); }
    void OnShowComplete(const std::string& u, AdCompletion c) override {
        calls.push_back(std::string(AdCompletionName(c)) + " " + u);
    }
};

// A provider with its clock and listener. The clock lambda captures this object's address, so a
// Network must stay where it was built.
struct Network {
    double now = 0;
    Engine engine;
    TestAdProvider ads{[this] { return now; }};
    Heard heard;
    explicit Network(AdFailures failures = {}) : ads([this] { return now; }, failures) {}
    // Frames of 0.1 s until `seconds` have passed.
    void Pass(double seconds) {
        // Adding 0.1 repeatedly gives sums slightly off the exact value. The small tolerance stops
        // a sum just short of the end from costing one more frame, so 0.6 seconds is six frames.
        for (double end = now + seconds; now < end - 1e-9;) {
            now += 0.1;
            ads.BeginFrameUpdate(engine);
        }
    }
    // Gives an empty string when nothing has been heard, so a check fails with a readable
    // difference instead of reading from an empty list.
    std::string Last() const { return heard.calls.empty() ? "" : heard.calls.back(); }
};

TEST(TestAdProvider, AnAdvertLoadsPlaysFiveSecondsAndIsUsedUp) {
    Network n;
    n.ads.Initialize("game", true, &n.heard);
    EXPECT_TRUE(n.heard.calls.empty()); // never inside the call
    n.Pass(0.6);
    EXPECT_EQ(n.Last(), "initialized");
    n.ads.Load("unit", &n.heard);
    n.Pass(1.1);
    EXPECT_EQ(n.Last(), "loaded unit");
    n.ads.Show("unit", &n.heard);
    n.Pass(0.1);
    EXPECT_EQ(n.Last(), "start unit");
    EXPECT_TRUE(n.ads.showing());
    // One frame after Show, 5 - 0.1 = 4.9 seconds are left: the time runs from the call, not from
    // the frame that reports the start.
    EXPECT_NEAR(n.ads.secondsLeft(), 4.9, 1e-6);
    // A second show while it plays is refused; the advert plays on.
    n.ads.Show("unit", &n.heard);
    n.Pass(0.1);
    EXPECT_EQ(n.Last(), "show failed unit ALREADY_SHOWING: an advert is already showing");
    EXPECT_TRUE(n.ads.showing());
    // Together with the two frames above this makes 5.1 seconds, one frame past the advert's end.
    n.Pass(4.9);
    EXPECT_EQ(n.Last(), "COMPLETED unit");
    EXPECT_FALSE(n.ads.showing());
    // Watched once, gone: the next show needs a load.
    n.ads.Show("unit", &n.heard);
    n.Pass(0.1);
    EXPECT_EQ(n.Last(), "show failed unit NOT_READY: no advert of unit is loaded");
}

TEST(TestAdProvider, TheCloseControlSkipsBeforeTheEndAndDoesNothingWhenNoneShows) {
    Network n;
    // Nothing has been initialised or shown yet, so this call must pass without effect.
    n.ads.Close();
    n.ads.Initialize("game", true, &n.heard);
    n.Pass(0.6);
    n.ads.Load("unit", &n.heard);
    n.Pass(1.1);
    n.ads.Show("unit", &n.heard);
    n.Pass(2.0);
    n.ads.Close();
    n.Pass(0.1);
    EXPECT_EQ(n.Last(), "SKIPPED unit");
    // Pressed by itself in a headless run that skips.
    n.ads.closeAfter = 1.0;
    n.ads.Load("unit", &n.heard);
    n.Pass(1.1);
    n.ads.Show("unit", &n.heard);
    n.Pass(1.2);
    EXPECT_EQ(n.Last(), "SKIPPED unit");
    EXPECT_EQ(n.ads.events().back(), "skipped unit");
}

TEST(TestAdProvider, InjectedAndOwnFailuresComeBackAsTheNetworksErrors) {
    struct Case {
        AdFailures failures;
        std::string gameId;
        bool loadBeforeInit;
        std::vector<std::string> expected;
    };
    // The failure numbers stand in the order init, load, show. With load at 1 the first load fails
    // and the next succeeds, so it counts failures. In the early-load case the refusal is heard
    // before "initialized", in the order of the calls.
    const Case cases[] = {
        {{1, 0, 0}, "game", false, {"init failed INTERNAL_ERROR the test network did not start"}},
        {{0, 0, 0}, "", false, {"init failed INVALID_ARGUMENT no game id"}},
        {{0, 0, 0}, "game", true, {"load failed unit NOT_INITIALIZED", "initialized"}},
        {{0, 1, 0}, "game", false, {"initialized", "load failed unit NO_FILL", "loaded unit"}},
        {{0, 0, -1}, "game", false,
         {"initialized", "loaded unit", "show failed unit INTERNAL_ERROR: the test advert did not play"}},
    };
    for (const auto& c : cases) {
        Network n(c.failures);
        if (c.loadBeforeInit) {
            n.ads.Load("unit", &n.heard);
            n.ads.Initialize(c.gameId, true, &n.heard);
            n.Pass(3);
        } else {
            n.ads.Initialize(c.gameId, true, &n.heard);
            n.Pass(0.6);
            // After a failed start nothing more is asked of the network, so the expected list ends
            // with that failure.
            if (n.ads.initialized()) {
                n.ads.Load("unit", &n.heard);
                n.Pass(1.1);
                if (c.failures.load > 0) {
                    n.ads.Load("unit", &n.heard);
                    n.Pass(1.1);
                }
                if (c.failures.show != 0) {
                    n.ads.Show("unit", &n.heard);
                    n.Pass(0.1);
                }
            }
        }
        // Comparing the whole list also catches a callback that is repeated, unexpected or out of
        // order.
        EXPECT_EQ(n.heard.calls, c.expected) << c.gameId << " " << c.failures.init << c.failures.load;
    }
    // A forgotten listener hears nothing more.
    Network n;
    n.ads.Initialize("game", true, &n.heard);
    // Forgotten while the start is still pending: the network must finish starting, yet tell this
    // listener nothing.
    n.ads.Forget(&n.heard);
    n.Pass(1);
    EXPECT_TRUE(n.heard.calls.empty());
    EXPECT_TRUE(n.ads.initialized());
}

} // namespace
} // namespace tv
