/*
 * Steps the start-up scenes frame by frame and checks which scene follows which, and when: the
 * splash leads to the menu after a second tap, the loading scene to the scene stored in the
 * preferences, a bare hop scene to the menu. Every test starts from a rig of its own. Scenes are
 * loaded by build index (0 splash, 1 menu, 4 race, 5 loading), and the waits are bracketed by
 * running to just before the moment, checking that nothing has moved, then running past it.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/FrontDoorRig.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Slider.h"
#include "shell/PrefKeys.h"
#include "shell/SceneFlow.h"
#include "startup/GameSaving.h"
#include "startup/LoadGame.h"
#include "startup/SceneLoader.h"
#include "startup/SplashScreen.h"

namespace tv {
namespace {

// Looks the component up afresh and dereferences it unchecked, so it works only while the splash
// scene is loaded.
SplashScreen& Splash(FrontDoorRig& rig) { return *rig.Find("Splash")->GetComponent<SplashScreen>(); }

TEST(Splash, OneTapPlaysTheFirstClipAndRunsTheIntroButNeverLeaves) {
    FrontDoorRig rig;
    rig.Load(0);
    rig.Frames(2);
    ASSERT_TRUE(rig.Click("Canvas/TapTarget"));
    SplashScreen& splash = Splash(rig);
    EXPECT_EQ(splash.kurwameter, 1);
    ASSERT_TRUE(splash.audioSource);
    EXPECT_TRUE(splash.audioSource->isPlaying());
    EXPECT_EQ(splash.audioSource->clip->name, splash.kurwa);
    rig.Frames(1);
    EXPECT_TRUE(splash.animator->IsInState("Run"));
    EXPECT_FALSE(splash.textAnimator->enabled());
    // More than three times the wait a second tap would start, so a load set off by one tap would
    // show.
    rig.Seconds(10.0);
    EXPECT_EQ(rig.engine.activeScene().name, "Startup");
    EXPECT_EQ(rig.Count("Menu"), 0);
    EXPECT_FALSE(splash.loadingOp);
}

TEST(Splash, TheSecondTapLoadsTheMenuThreeSecondsLaterWithTheBarHiddenUntilThen) {
    FrontDoorRig rig;
    rig.Load(0);
    rig.Frames(2);
    SplashScreen& splash = Splash(rig);
    GameObject& bar = splash.slider->gameObject();
    EXPECT_FALSE(bar.activeSelf());
    rig.Click("Canvas/TapTarget");
    rig.Click("Canvas/TapTarget");
    EXPECT_EQ(splash.audioSource->clip->name, splash.speech);
    EXPECT_TRUE(splash.textAnimator->enabled());
    EXPECT_TRUE(splash.textAnimator8->enabled());
    rig.Frames(1);
    EXPECT_TRUE(splash.animator->IsInState("Hide"));
    // 2.9 s after the tap: still waiting, bar hidden.
    rig.Seconds(2.9);
    EXPECT_FALSE(splash.loadingOp);
    EXPECT_FALSE(bar.activeSelf());
    // The load starts in the frame that reaches 3 s, and the bar shows with it.
    int frames = 0;
    while (!splash.loadingOp && frames < 12) {
        rig.Frames(1);
        ++frames;
    }
    ASSERT_TRUE(splash.loadingOp);
    // One frame plus 2.9 s makes 175 frames of 1/60 s, and 3 s is 180, so the load is due about 5
    // frames on; up to 7 leaves room for rounding.
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 7);
    EXPECT_TRUE(bar.activeSelf());
    ASSERT_TRUE(rig.Until("Menu", 1.0));
    EXPECT_EQ(rig.Count("Menu"), 1);
}

TEST(Splash, FiveQuickTapsStartOneLoadAndKeysTapToo) {
    FrontDoorRig rig;
    rig.Load(0);
    rig.Frames(2);
    Input& input = Input::Of(rig.engine);
    for (int i = 0; i < 5; ++i) {
        // Space and Enter by turns, each pressed for one frame.
        const KeyCode key = i % 2 ? KeyCode::Return : KeyCode::Space;
        // Down and up go in separate frames, so each round is a fresh press and not a held key.
        rig.InFrame([&] { input.FeedKey(key, true); });
        rig.InFrame([&] { input.FeedKey(key, false); });
    }
    EXPECT_EQ(Splash(rig).kurwameter, 5);
    ASSERT_TRUE(rig.Until("Menu", 5.0));
    // Leaves time for a load started by the third, fourth or fifth tap to reach the count.
    rig.Seconds(5.0);
    EXPECT_EQ(rig.Count("Menu"), 1);
}

struct LoaderCase {
    const char* what;
    int stored;  // -1: absent
    const char* via;
    const char* lands;
    bool logged;
};

TEST(SceneLoader, LoadsTheStoredSceneAfterOneAndAHalfSecondsAndTheMenuForBadValues) {
    for (const LoaderCase& c : {
             // An absent value reads as 0, the splash scene, which is a valid index and so is not
             // logged; 5 would load the loading scene again and 99 names nothing, so both fall
             // back to the menu with a log line.
             LoaderCase{"race", 4, SceneFlow::kLoadingScenePath, "GAME", false},
             LoaderCase{"race by the pickers' path", 4, SceneFlow::kLoadingSceneShortPath, "GAME", false},
             LoaderCase{"car choosing", 3, SceneFlow::kLoadingScenePath, "CarChoose", false},
             LoaderCase{"absent", -1, SceneFlow::kLoadingScenePath, "Startup", false},
             LoaderCase{"its own index", 5, SceneFlow::kLoadingScenePath, "Menu", true},
             LoaderCase{"no such scene", 99, SceneFlow::kLoadingScenePath, "Menu", true},
         }) {
        FrontDoorRig rig;
        LogCapture log;
        if (c.stored >= 0) rig.engine.prefs().SetInt(prefkeys::kScene, c.stored);
        rig.engine.LoadScene(c.via);
        ASSERT_EQ(rig.engine.activeScene().buildIndex, 5) << c.what;
        SceneLoader& loader = *rig.engine.FindObjectOfType<SceneLoader>();
        // 1.49 s: nothing has started.
        rig.Frames(89);
        EXPECT_FALSE(loader.loadingOp) << c.what;
        float last = 0.f;
        bool between = false;
        for (int i = 0; i < 10 && rig.engine.activeScene().buildIndex == 5; ++i) {
            rig.Frames(1);
            // The frame just run may have switched scenes and destroyed the loader, so the active
            // scene is checked before the loader is touched.
            if (rig.engine.activeScene().buildIndex != 5 || !loader.loadingOp) continue;
            const float p = loader.loadingOp->progress;
            EXPECT_GE(p, last) << c.what;
            between = between || (p > 0.f && p < 1.f);
            last = p;
        }
        EXPECT_TRUE(between) << c.what << ": the bar shows no step between empty and full";
        EXPECT_EQ(rig.engine.activeScene().name, c.lands) << c.what;
        EXPECT_EQ(log.contains("SceneLoader: \"Scene\" is"), c.logged) << c.what;
    }
}

TEST(SceneLoader, SynchronousAndBackgroundLoadsOfTheRaceGiveTheSameSceneAndDrive) {
    auto run = [](bool background) {
        FrontDoorRig rig;
        if (background) {
            rig.engine.LoadSceneAsync(4);
            rig.Until("GAME", 1.0);
        } else {
            rig.Load(4);
        }
        std::string tree;
        // Names are joined in the engine's object order, so a different creation order fails the
        // comparison too.
        for (const auto& go : rig.engine.objects()) tree += go->name + "\n";
        rig.Seconds(10.0);
        const GameObject* car = rig.engine.FindWithTag("Igrok");
        const Vector3 p = car ? car->transform().position() : Vector3(0.f);
        return std::make_pair(tree, std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z));
    };
    const auto sync = run(false);
    const auto async = run(true);
    EXPECT_EQ(sync.first, async.first);
    EXPECT_EQ(sync.second, async.second);
}

TEST(LoadGame, HopsToTheMenuAfterTwoSeconds) {
    FrontDoorRig rig;
    rig.engine.sceneRegistry().Add({9, "Hop", {}, [](Engine& e) { e.CreateGameObject("Hop").AddComponent<LoadGame>(); }});
    rig.Load(9);
    rig.Seconds(1.95);
    EXPECT_EQ(rig.engine.activeScene().name, "Hop");
    // Checked at 1.95 s and then at 2.05 s: the hop has to fall between the two.
    rig.Seconds(0.1);
    EXPECT_EQ(rig.engine.activeScene().buildIndex, 1);
}

TEST(GameSaving, WithoutACityLevelSceneItLogsAndStays) {
    FrontDoorRig rig;
    rig.Load(1);
    rig.Frames(1);
    GameSaving& saver = rig.engine.CreateGameObject("Saver").AddComponent<GameSaving>();
    // Created after the menu has loaded, so only what is logged from the save on is seen.
    LogCapture log;
    rig.InFrame([&] { saver.Load(); });
    rig.Frames(1);
    EXPECT_EQ(rig.engine.activeScene().name, "Menu");
    EXPECT_TRUE(log.contains("City Level"));
}

} // namespace
} // namespace tv
