/*
 * Tests how the engine changes scenes: at once, at the end of a frame, in the background, and when
 * the scene is unknown or fails to build. The fixture registers two scenes whose builders each
 * create one named object, so looking up that object tells which scene is in place. Tests ask for
 * a scene by build index or path and then check the active scene, the clocks, the handles or the
 * exit code. One test needs no scene and compares the random streams of two engines.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace tv::test {
namespace {

struct Scenes : ::testing::Test {
    Engine e;
    int builds = 0;
    int resets = 0;
    // The build indices are 1 and 4, so an index is looked up as an identifier and is not a
    // position in the registry.
    void SetUp() override {
        e.sceneRegistry().Add({1, "Menu", {}, [this](Engine& en) {
                                   ++builds;
                                   en.CreateGameObject("menu object");
                               }});
        e.sceneRegistry().Add({4, "GAME", {"Torvane/GAME"}, [this](Engine& en) {
                                   ++builds;
                                   en.CreateGameObject("race object");
                               }});
        e.AddSceneLoadReset([this] { ++resets; });
    }
};

TEST_F(Scenes, LoadingReplacesTheSceneButKeepsObjectsMarkedToSurvive) {
    ASSERT_TRUE(e.LoadScene(1));
    GameObject& keeper = e.CreateGameObject("keeper");
    e.CreateGameObject("child", &keeper.transform());
    // Marking the keeper is enough for its child, which is found under it after the load.
    e.DontDestroyOnLoad(keeper);
    Ref<GameObject> menuObject = e.Find("menu object");
    ASSERT_TRUE(menuObject);
    // Thirty frames of 0.02 s bring the clock to about 0.6, so the zero checked after the load can
    // only come from a restart.
    for (int i = 0; i < 30; ++i) e.RunFrame(0.02);
    EXPECT_GT(e.time().time, 0.5);

    ASSERT_TRUE(e.LoadScene("Torvane/GAME"));  // by path
    EXPECT_FALSE(menuObject);
    EXPECT_NE(e.Find("keeper/child"), nullptr);
    EXPECT_NE(e.Find("race object"), nullptr);
    EXPECT_EQ(e.activeScene().buildIndex, 4);
    EXPECT_EQ(resets, 2);                  // class-wide state reset on every load
    EXPECT_DOUBLE_EQ(e.time().time, 0.0);  // the clocks start again
    EXPECT_DOUBLE_EQ(e.time().timeSinceLevelLoad, 0.0);
}

TEST_F(Scenes, ALoadRequestedInsideAFrameHappensAtItsEnd) {
    e.LoadScene(1);
    e.AddBeforeCameraRender([](Component&) {});
    struct Requester : EngineModule {
        bool once = true;
        // Runs inside RunFrame and looks for the old scene's object right after asking for the new
        // scene. Had the load happened at once, the object would be gone by then.
        void EndRender(Engine& en) override {
            if (once) en.LoadScene(4);
            once = false;
            sawOldScene = en.Find("menu object") != nullptr;
        }
        bool sawOldScene = false;
    };
    auto req = std::make_unique<Requester>();
    // Taken before the module is moved into the engine, which owns it from then on; the pointer
    // stays usable while the engine keeps the module.
    Requester* r = req.get();
    e.AddModule(std::move(req));
    e.RunFrame(0.02);
    EXPECT_TRUE(r->sawOldScene);
    EXPECT_EQ(e.activeScene().name, "GAME");
}

TEST_F(Scenes, BackgroundLoadingReportsProgressAndWaitsForActivation) {
    e.LoadScene(1);
    auto op = e.LoadSceneAsync(4);
    ASSERT_TRUE(op);
    // Held back like this, the load climbs to 0.9 and waits there with the old scene still active.
    // Setting the flag lets the next frame finish it.
    op->allowSceneActivation = false;
    float last = op->progress;
    for (int i = 0; i < 5; ++i) {
        e.RunFrame(0.02);
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(e.activeScene().buildIndex, 1);
    op->allowSceneActivation = true;
    e.RunFrame(0.02);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_EQ(e.activeScene().buildIndex, 4);
}

TEST_F(Scenes, AnUnknownSceneIsLoggedAndNothingChanges) {
    LogCapture log;
    e.LoadScene(1);
    EXPECT_FALSE(e.LoadScene(9));
    // The background variant reports an unknown scene by returning an empty operation.
    EXPECT_FALSE(e.LoadSceneAsync("Nowhere"));
    EXPECT_TRUE(log.contains("no scene with build index 9"));
    EXPECT_EQ(e.activeScene().buildIndex, 1);
    EXPECT_NE(e.Find("menu object"), nullptr);
}

TEST(RandomStreams, TheSameSeedGivesTheSameSimulationWhateverTheEffectsDraw) {
    Engine a(EngineConfig{42});
    Engine b(EngineConfig{42});
    // If both streams shared one state, these 100 draws would shift b's numbers against a's and
    // the comparison below would fail.
    for (int i = 0; i < 100; ++i) b.effectsRandom().Value();  // a window draws particle noise
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.random().NextU32(), b.random().NextU32());
}

TEST_F(Scenes, ASceneWhoseContentFailsEndsTheRunWithExitCode2) {
    // The builder reports its failures and returns normally. The first report is the one that
    // appears in the log as the reason.
    e.sceneRegistry().Add({2, "Broken", {}, [](Engine& en) {
                               en.CreateGameObject("half");
                               en.ReportContentFailure("cars/x.json: /mass: 1e+39 is outside");
                               en.ReportContentFailure("a second problem is not the reason");
                           }});
    ASSERT_TRUE(e.LoadScene(1));
    EXPECT_FALSE(e.quitRequested());
    LogCapture log;
    // Still true: the result tells that the scene was found, not that it was built. The failure
    // shows in quitRequested and the exit code.
    ASSERT_TRUE(e.LoadScene(2));
    EXPECT_TRUE(e.quitRequested());
    EXPECT_EQ(e.exitCode(), 2);
    EXPECT_TRUE(log.contains("scene Broken could not be built: cars/x.json: /mass: 1e+39 is outside"));
}

TEST_F(Scenes, AFailedSceneTellsItsHandlerTheSceneBeforeIt) {
    e.sceneRegistry().Add({2, "Broken", {}, [](Engine& en) { throw std::runtime_error("no map"); }});
    std::string seen;
    int previous = -2;
    // A builder's exception reaches this handler with the scene's name, its message and the build
    // index of the scene before it. Loading from inside the handler is allowed, and with the
    // handler in place the engine does not ask to quit.
    e.SetSceneFailureHandler([&](const std::string& scene, const std::string& message, int before) {
        seen = scene + ": " + message;
        previous = before;
        e.LoadScene(before);
    });
    ASSERT_TRUE(e.LoadScene(4));
    ASSERT_TRUE(e.LoadScene(2));
    EXPECT_EQ(seen, "Broken: no map");
    EXPECT_EQ(previous, 4);
    EXPECT_EQ(e.activeScene().buildIndex, 4);  // back where it was
    EXPECT_FALSE(e.quitRequested());
}

} // namespace
} // namespace tv::test
