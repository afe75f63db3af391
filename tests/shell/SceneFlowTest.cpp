/*
 * Moves between scenes through the shell, the pause menu and direct loads, and checks that time
 * runs again afterwards. The shell's named operations store the target scene in the prefs and go
 * through the loading scene, while goToPreviousScene and LoadScene go straight to the target. The
 * prefs therefore carry the destination and the game mode from one scene to the next. Operations
 * run inside a frame by way of InFrame, and Until waits for the scene that follows.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/FrontDoorRig.h"
#include "controls/MobileInputGet.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "race/PauseSelector.h"
#include "shell/AppSettings.h"
#include "shell/PrefKeys.h"

namespace tv {
namespace {

constexpr const char* kLoading = "loading_screen_canvas";

// The situation an operation is called from; what labels the failure messages.
struct Start {
    const char* what;
    int scene;
    bool online;
    bool paused;
};

struct Expected {
    const char* operation;
    int scene;  // -1: the start scene (a restart)
    int gameType;  // -1: unchanged
    int isMultiplayer;  // -1: unchanged
};

TEST(SceneFlow, EveryNavigationWritesItsKeysThenLoadsTheLoadingSceneWithTimeRunning) {
    const Start starts[] = {{"fresh menu", 1, false, false},
                            {"menu after online play", 1, true, false},
                            {"paused race", 4, false, true},
                            {"free ride", 2, false, false},
                            {"race", 4, false, false}};
    // toGame and toFreeride set game type 1 and clear the multiplayer flag. toMultiplayer sets
    // type 2 and leaves the flag alone, and toRestart stores the scene it started from, such as 4
    // for a race.
    const Expected ops[] = {{"toMenu", 1, -1, -1},        {"toRaceChoosing", 2, -1, -1}, {"toCarChoosing", 3, -1, -1},
                            {"toGame", 4, 1, 0},          {"toFreeride", 2, 1, 0},       {"toMultiplayer", 2, 2, -1},
                            {"toRestart", -1, 1, -1}};
    for (const Start& s : starts) {
        for (const Expected& op : ops) {
            const std::string what = std::string(op.operation) + " from " + s.what;
            FrontDoorRig rig;
            PreferenceStore& prefs = rig.engine.prefs();
            // None of the operations writes 9, so finding it afterwards proves that the key was
            // left untouched.
            prefs.SetInt(prefkeys::kGameType, 9);
            prefs.SetInt(prefkeys::kIsMultiplayer, s.online ? 1 : 0);
            rig.Load(s.scene);
            rig.Frames(1);
            // Pausing has to come after the load, because loading a scene sets the time scale back
            // to 1.
            if (s.paused) rig.engine.SetTimeScale(0.0);
            AppSettings& shell = *rig.engine.FindObjectOfType<AppSettings>();
            rig.InFrame([&] { shell.Call(op.operation); });
            EXPECT_EQ(rig.engine.activeScene().name, kLoading) << what;
            EXPECT_EQ(rig.engine.time().timeScale, 1.0) << what;
            EXPECT_EQ(prefs.GetInt(prefkeys::kScene), op.scene < 0 ? s.scene : op.scene) << what;
            EXPECT_EQ(prefs.GetInt(prefkeys::kGameType), op.gameType < 0 ? 9 : op.gameType) << what;
            EXPECT_EQ(prefs.GetInt(prefkeys::kIsMultiplayer), op.isMultiplayer < 0 ? (s.online ? 1 : 0) : op.isMultiplayer)
                << what;
        }
    }
}

TEST(SceneFlow, GoingToThePreviousSceneLoadsItDirectlyAndRunning) {
    FrontDoorRig rig;
    rig.Load(2);
    rig.Frames(1);
    // Time is stopped first, so that the 1.0 expected below can only come from the scene change.
    rig.engine.SetTimeScale(0.0);
    rig.InFrame([&] { rig.engine.FindObjectOfType<AppSettings>()->goToPreviousScene(); });
    EXPECT_EQ(rig.engine.activeScene().name, "Menu");
    // No loading canvas exists, which shows that scene 2 went straight to scene 1, the menu.
    EXPECT_EQ(rig.Count(kLoading), 0);
    EXPECT_EQ(rig.engine.time().timeScale, 1.0);
}

TEST(SceneFlow, GoingBackFromTheFirstSceneOnlyLogs) {
    FrontDoorRig rig;
    rig.Load(0);
    // The test creates its own shell in scene 0 to have something to call goToPreviousScene on.
    AppSettings& shell = rig.engine.CreateGameObject("AppSettings").AddComponent<AppSettings>();
    rig.Frames(1);
    // Must exist before the call to catch its message. From index 0 the previous one is 0 - 1 =
    // -1, which the log names while the scene stays loaded.
    LogCapture log;
    rig.InFrame([&] { shell.goToPreviousScene(); });
    EXPECT_EQ(rig.engine.activeScene().name, "Startup");
    EXPECT_TRUE(log.contains("build index -1"));
}

TEST(SceneFlow, ADirectLoadFromThePauseMenuStartsTheSceneRunning) {
    // The restart control and F5 reload the race directly, not through the shell.
    FrontDoorRig rig;
    rig.Load(4);
    rig.Frames(1);
    rig.engine.SetTimeScale(0.0);
    rig.InFrame([&] { rig.engine.LoadScene(4); });
    EXPECT_EQ(rig.engine.time().timeScale, 1.0);
    EXPECT_FALSE(PauseSelector::isPaused(rig.engine));
}

TEST(SceneFlow, PauseMenuLeadsToTheMenuRunningAndRestartsThroughTheLoadingScene) {
    FrontDoorRig rig;
    rig.Load(4);
    rig.Seconds(1.0);
    PauseSelector& pause = *rig.engine.FindObjectOfType<PauseSelector>();
    rig.InFrame([&] { pause.pauseClick(); });
    ASSERT_TRUE(PauseSelector::isPaused(rig.engine));
    ASSERT_TRUE(rig.Click("PauseCanvas/RestartRace"));
    EXPECT_EQ(rig.engine.activeScene().name, kLoading);
    // The restart passes through the loading scene first, so the race is awaited for up to 3
    // seconds.
    ASSERT_TRUE(rig.Until("GAME", 3.0));
    EXPECT_EQ(rig.engine.time().timeScale, 1.0);
    EXPECT_FALSE(PauseSelector::isPaused(rig.engine));

    rig.Seconds(1.0);
    // The selector is looked up again because the restart loaded the race anew; the earlier
    // reference belongs to the scene that was left.
    rig.InFrame([&] { rig.engine.FindObjectOfType<PauseSelector>()->pauseClick(); });
    ASSERT_TRUE(rig.Click("PauseCanvas/BackToMenu"));
    ASSERT_TRUE(rig.Until("Menu", 3.0));
    EXPECT_EQ(rig.engine.time().timeScale, 1.0);
    EXPECT_FALSE(PauseSelector::isPaused(rig.engine));
    // Index 1 is the menu, stored by the same route as the shell's toMenu.
    EXPECT_EQ(rig.engine.prefs().GetInt(prefkeys::kScene), 1);
}

TEST(SceneFlow, AStaleOnlineFlagFromAnEarlierRunDoesNotTakeTheNextFreeRideOnline) {
    FrontDoorRig rig;
    rig.engine.prefs().SetInt(prefkeys::kIsMultiplayer, 1);
    AppSettings::StartProcess(rig.engine.prefs());
    // The fallback of -1 separates a flag that was written as 0 from one that is merely absent.
    EXPECT_EQ(rig.engine.prefs().GetInt(prefkeys::kIsMultiplayer, -1), 0);
    // The car-choosing scene's PLAY goes to free ride without writing the flag itself.
    rig.Load(3);
    rig.Frames(2);
    ASSERT_TRUE(rig.Click("Canvas/PLAY"));
    ASSERT_TRUE(rig.Until("FreeRide", 3.0));
    rig.Frames(2);
    GameObject* car = rig.engine.FindWithTag("Igrok");
    ASSERT_TRUE(car);
    // The touch input component on the player's car is what this test takes as the sign of an
    // offline ride.
    EXPECT_TRUE(car->GetComponent<MobileInputGet>());
}

} // namespace
} // namespace tv
