/*
 * Drives AppSettings, and the buffer scaling of RenderPipeline, through an Engine that is stepped
 * with fixed frame times, and reads the results back from fields, widgets, preferences and the
 * log. ShellRig builds one scene with a camera, clock widgets and settings for the per-frame
 * behaviour; NavigationRig registers several scenes to follow scene changes. The instance, the
 * main camera and the started flag are kept per engine, so each rig starts fresh. Most per-frame
 * results appear only after RunFrame or RunFor, which is why tests set fields first, step the
 * engine and then compare.
 */
#include "shell/AppSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPipeline.h"
#include "platform/ui/Text.h"
#include "shell/PrefKeys.h"

namespace tv {
namespace {

// One frame at 60 Hz; the measured rate in the debug text test follows from it.
constexpr double kFrame = 1.0 / 60.0;

struct ClockCase {
    float time;
    const char* minutes;
    const char* seconds;
    const char* hundredths;
};

TEST(AppSettings, FormatTimeGivesTwoDigitMinutesSecondsAndHundredthsNeverShowingAHundred) {
    // Digits are cut off, not rounded: 65.996 s is 1 min 5 s and 99.6 hundredths, shown as 99,
    // where rounding would give 100. Minutes do not roll over into hours, so 3725.25 s shows 62
    // minutes, 5 seconds and 25 hundredths.
    for (const ClockCase& c : {ClockCase{65.996f, "01", "05", "99"}, ClockCase{0.004f, "00", "00", "00"},
                               ClockCase{600.5f, "10", "00", "50"}, ClockCase{3725.25f, "62", "05", "25"}}) {
        EXPECT_EQ(AppSettings::FormatTime(c.time, 0), c.minutes) << c.time;
        EXPECT_EQ(AppSettings::FormatTime(c.time, 1), c.seconds) << c.time;
        EXPECT_EQ(AppSettings::FormatTime(c.time, 2), c.hundredths) << c.time;
    }
    // Parts 0, 1 and 2 are minutes, seconds and hundredths; an index on either side of that range
    // gives an empty text.
    EXPECT_EQ(AppSettings::FormatTime(12.f, 3), "");
    EXPECT_EQ(AppSettings::FormatTime(12.f, -1), "");
}

struct BiasCase {
    float axisBias;
    float width;
    float height;
};

TEST(AppSettings, TheAxisBiasSharesTheDynamicScaleBetweenWidthAndHeight) {
    // With a scale of 0.5, bias 0 shrinks only the width, bias 1 only the height, and 0.5 shrinks
    // both fully. At 0.25 the width has its full reduction and the height half of it: 1 - 0.5 *
    // 0.5 = 0.75.
    for (const BiasCase& c : {BiasCase{0.5f, 0.5f, 0.5f}, BiasCase{0.f, 0.5f, 1.f}, BiasCase{1.f, 1.f, 0.5f},
                              BiasCase{0.25f, 0.5f, 0.75f}}) {
        const Vector2 f = AppSettings::DynamicResolutionFactors(0.5f, c.axisBias);
        EXPECT_FLOAT_EQ(f.x, c.width) << c.axisBias;
        EXPECT_FLOAT_EQ(f.y, c.height) << c.axisBias;
    }
}

/// A headless scene with the null render module, optionally a main camera, the race clock
/// widgets and a debug widget, and an AppSettings made last.
struct ShellRig {
    Engine engine;
    Camera* camera = nullptr;
    Text* minutes = nullptr;
    Text* seconds = nullptr;
    Text* hundredths = nullptr;
    Text* debug = nullptr;
    AppSettings* settings = nullptr;

    // The untagged camera lets a test have something that renders without there being a main
    // camera.
    explicit ShellRig(bool mainCamera = true, bool untaggedCamera = false) {
        engine.AddModule(std::make_unique<RenderPipeline>());
        if (mainCamera) {
            GameObject& view = engine.CreateGameObject("Main Camera");
            view.SetTag("MainCamera");
            camera = &view.AddComponent<Camera>();
        }
        if (untaggedCamera) engine.CreateGameObject("Side Camera").AddComponent<Camera>();
        minutes = &engine.CreateGameObject("Min").AddComponent<Text>();
        seconds = &engine.CreateGameObject("Sec").AddComponent<Text>();
        hundredths = &engine.CreateGameObject("Milis").AddComponent<Text>();
        debug = &engine.CreateGameObject("Debug").AddComponent<Text>();
        // Enabling looks for the tagged camera, so a camera made above is known at once, while one
        // made after this line is found only when a frame runs.
        settings = &engine.CreateGameObject("AppSettings").AddComponent<AppSettings>([&](AppSettings& a) {
            a.timerTextMin = minutes;
            a.timerTextSec = seconds;
            a.timerTextMilis = hundredths;
            a.textUI = debug;
        });
    }
    // The constructor adds the module, so the pointer is not null here.
    RenderPipeline& pipeline() { return *engine.GetModule<RenderPipeline>(); }
};

TEST(AppSettings, EnablingCapturesTheInstanceAndTheCameraTaggedMainCamera) {
    ShellRig rig(true, true);
    EXPECT_EQ(AppSettings::Instance(rig.engine).get(), rig.settings);
    EXPECT_EQ(AppSettings::MainCamera(rig.engine).get(), rig.camera);
    // isStarted hands out a reference to the engine's shared state, so it can be assigned through
    // the call.
    AppSettings::isStarted(rig.engine) = true;
    // The reset drops the references to scene objects, which would otherwise outlive their scene,
    // but leaves the started flag alone.
    rig.engine.shared().ResetForSceneLoad();  // as a scene load does
    EXPECT_FALSE(AppSettings::Instance(rig.engine));
    EXPECT_FALSE(AppSettings::MainCamera(rig.engine));
    EXPECT_TRUE(AppSettings::isStarted(rig.engine));  // kept for the whole run
}

TEST(AppSettings, AMainCameraBuiltAfterTheSettingsIsFoundAtTheFirstFrame) {
    ShellRig rig(false);
    EXPECT_FALSE(AppSettings::MainCamera(rig.engine));
    GameObject& view = rig.engine.CreateGameObject("Main Camera");
    view.SetTag("MainCamera");
    Camera& late = view.AddComponent<Camera>();
    // Enabling found no camera, so the lookup has to be repeated during the frame.
    rig.engine.RunFrame(kFrame);
    EXPECT_EQ(AppSettings::MainCamera(rig.engine).get(), &late);
}

TEST(AppSettings, TheFrameTimeIsSmoothedATenthOfTheWayEachFrame) {
    ShellRig rig;
    rig.engine.RunFrame(0.02);
    // The smoothed value starts at 0 and moves a tenth of the gap: 0 + (0.02 - 0) * 0.1 = 0.002.
    // The next frame adds a tenth of the remaining 0.018 and reaches 0.0038.
    EXPECT_FLOAT_EQ(rig.settings->deltaTime, 0.002f);
    rig.engine.RunFrame(0.02);
    EXPECT_FLOAT_EQ(rig.settings->deltaTime, 0.002f + (0.02f - 0.002f) * 0.1f);
    // About a hundred more frames, each leaving nine tenths of the gap, bring the rest well below
    // the tolerance of 0.00001.
    rig.engine.RunFor(2.0, 0.02);
    EXPECT_NEAR(rig.settings->deltaTime, 0.02f, 1e-5f);
}

TEST(AppSettings, DynamicResolutionClampsTheScaleAndResizesTheBuffersOfTheMainCamera) {
    ShellRig rig;
    rig.settings->variableResolution = true;
    // Bias 0 puts the whole reduction on the width, so the clamped scale can be read from the
    // width alone while the height stays 1.
    rig.settings->axisBias = 0.f;
    rig.settings->currentDynamicScale = 0.3f;  // below minScale 0.5
    rig.engine.RunFrame(kFrame);
    EXPECT_TRUE(rig.camera->allowDynamicResolution);
    // The clamped value is written back to the field, not just used for the buffers.
    EXPECT_FLOAT_EQ(rig.settings->currentDynamicScale, 0.5f);
    EXPECT_FLOAT_EQ(rig.pipeline().scalableWidthScale(), 0.5f);
    EXPECT_FLOAT_EQ(rig.pipeline().scalableHeightScale(), 1.f);

    // Nothing lowers the scale from frame times: at the initial 1 the buffers stay whole.
    rig.settings->currentDynamicScale = 1.7f;
    // 1.7 is above the upper limit and comes back as 1, which restores both buffers to full size.
    rig.engine.RunFrame(kFrame);
    EXPECT_FLOAT_EQ(rig.settings->currentDynamicScale, 1.f);
    EXPECT_FLOAT_EQ(rig.pipeline().scalableWidthScale(), 1.f);
    EXPECT_FLOAT_EQ(rig.pipeline().scalableHeightScale(), 1.f);

    rig.settings->variableResolution = false;
    // The camera's flag follows the setting on the next frame, so switching the feature off
    // reaches the camera as well.
    rig.engine.RunFrame(kFrame);
    EXPECT_FALSE(rig.camera->allowDynamicResolution);
}

TEST(RenderPipeline, ScalableBufferFactorsAboveOneAreCappedAndNonPositiveOnesRefused) {
    LogCapture log;
    RenderPipeline pipeline;
    EXPECT_FLOAT_EQ(pipeline.scalableWidthScale(), 1.f);
    // The factors are capped one by one: 1.4 becomes 1 while 0.6 is taken as given.
    pipeline.ResizeScalableBuffers(0.6f, 1.4f);
    EXPECT_FLOAT_EQ(pipeline.scalableWidthScale(), 0.6f);
    EXPECT_FLOAT_EQ(pipeline.scalableHeightScale(), 1.f);
    // A factor of 0 refuses the whole call. The height stays 1 although 0.5 alone would have been
    // accepted, so the two never come from different calls.
    pipeline.ResizeScalableBuffers(0.f, 0.5f);
    EXPECT_TRUE(log.contains("ResizeScalableBuffers"));
    EXPECT_FLOAT_EQ(pipeline.scalableWidthScale(), 0.6f);
    EXPECT_FLOAT_EQ(pipeline.scalableHeightScale(), 1.f);
}

TEST(AppSettings, TheRaceClockRunsOnlyAfterTheStartAndTheFiveSecondCountdown) {
    ShellRig rig;
    // The placeholder shows whether the clock has written to a widget, which a time of 00 could
    // not.
    rig.minutes->text = rig.seconds->text = rig.hundredths->text = "--";
    // Six seconds are past the countdown, so the missing start flag is the only thing holding the
    // clock back.
    rig.engine.RunFor(6.0, 0.05);
    EXPECT_EQ(rig.seconds->text, "--");  // not started: the clock waits

    AppSettings::isStarted(rig.engine) = true;
    rig.engine.RunFor(1.0, 0.05);
    // The clock counts from the level load less five seconds, not from the moment the flag is set.
    // The flag comes at 6 s, and one second later the display reads 7 - 5 = 2 seconds. The
    // hundredths are taken from the engine's own time because many steps of 0.05 do not add up
    // exactly.
    const float t = static_cast<float>(rig.engine.time().timeSinceLevelLoad - 5.0);
    EXPECT_EQ(rig.minutes->text, "00");
    EXPECT_EQ(rig.seconds->text, "02");
    EXPECT_EQ(rig.hundredths->text, AppSettings::FormatTime(t, 2));
}

TEST(AppSettings, TheRaceClockWaitsForFiveSecondsAfterTheLoadEvenWhenAlreadyStarted) {
    ShellRig rig;
    AppSettings::isStarted(rig.engine) = true;
    rig.seconds->text = "--";
    // Stops just short of five seconds; the next 0.2 s lead to 5.1 s, which shows as 00 seconds
    // and 10 hundredths.
    rig.engine.RunFor(4.9, 0.05);
    EXPECT_EQ(rig.seconds->text, "--");
    rig.engine.RunFor(0.2, 0.05);
    EXPECT_EQ(rig.seconds->text, "00");
    EXPECT_EQ(rig.hundredths->text, "10");
}

// The main camera is the condition for the smoothing, the clock and the buffer scaling. All three
// are given a reason to act here, and none may.
TEST(AppSettings, WithoutAMainCameraOnlyTheDebugWidgetIsRefreshed) {
    ShellRig rig(false, true);  // a camera renders, but none is tagged MainCamera
    AppSettings::isStarted(rig.engine) = true;
    rig.settings->variableResolution = true;
    rig.settings->currentDynamicScale = 0.5f;
    rig.seconds->text = "--";
    rig.engine.RunFor(6.0, 0.05);
    // Still the starting value after six seconds of frames, so the smoothing did not run at all.
    EXPECT_FLOAT_EQ(rig.settings->deltaTime, 0.f);
    EXPECT_EQ(rig.seconds->text, "--");
    EXPECT_FLOAT_EQ(rig.pipeline().scalableWidthScale(), 1.f);
    EXPECT_EQ(rig.debug->text, rig.settings->textDebugWindow);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(rig.debug->text.rfind("Debug Window\n", 0), 0u) << rig.debug->text;
    // No smoothed frame time yet: the rate figure is infinite.
    const std::string tail = "\nFramerate: 0(Infinity)";
    // The sizes are unsigned, so a shorter text would make the subtraction below wrap round; the
    // assertion stops the test before that.
    ASSERT_GE(rig.debug->text.size(), tail.size());
    EXPECT_EQ(rig.debug->text.substr(rig.debug->text.size() - tail.size()), tail);
}

TEST(AppSettings, TheDebugTextListsTheGraphicsLinesAndTheSettingAndMeasuredFrameRates) {
    ShellRig rig;
    rig.engine.prefs().SetInt(prefkeys::kFramerate, 30);
    rig.engine.prefs().SetInt(prefkeys::kResolution, 2);
    rig.engine.prefs().SetInt(prefkeys::kShadows, 0);
    // Three seconds are 180 frames, enough for the smoothed frame time to settle so that its
    // inverse prints as 60.
    rig.engine.RunFor(3.0, kFrame);
    const std::string& text = rig.settings->textDebugWindow;
    EXPECT_EQ(text.rfind("Debug Window\n", 0), 0u) << text;
    // The rate line gives the preference first and the measured rate in brackets: 30 is what was
    // stored, 60 comes from the frame time. The stored 2 and 0 appear as High and Off.
    const std::string tail = "Software\nResolution: High\nShadows: Off\nFramerate: 30(60)";
    ASSERT_GE(text.size(), tail.size()) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    // Processor line: "<type> (<MHz>)".
    const auto line = text.substr(13, text.find('\n', 13) - 13);
    // The 13 skipped above is the length of the title and its line break, so this is the second
    // line of the text. It depends on the machine, so only its form is checked.
    EXPECT_EQ(line.back(), ')') << line;
    EXPECT_NE(line.find(" ("), std::string::npos) << line;
}

// The debug text is rebuilt while the component is enabled, so a marker written into it survives a
// frame only if the handler did not run.
TEST(AppSettings, ADisabledInstanceNoLongerRunsItsRenderHandler) {
    ShellRig rig;
    rig.engine.RunFrame(kFrame);
    rig.settings->SetEnabled(false);
    rig.settings->textDebugWindow = "stale";
    rig.engine.RunFrame(kFrame);
    EXPECT_EQ(rig.settings->textDebugWindow, "stale");
    // Enabling again must bring the handler back, not merely set the flag.
    rig.settings->SetEnabled(true);
    rig.engine.RunFrame(kFrame);
    EXPECT_EQ(rig.settings->textDebugWindow.rfind("Debug Window\n", 0), 0u);
}

// ---- navigation ----

constexpr const char* kLoading = "loading_screen_canvas";

/// Scenes 1 to 4 and the loading scene; the one at `startIndex` holds the AppSettings. The
/// game starts paused, online, with "GameType" 9, so every write shows.
struct NavigationRig {
    Engine engine;
    explicit NavigationRig(int startIndex) {
        const auto withSettings = [](Engine& e) { e.CreateGameObject("AppSettings").AddComponent<AppSettings>(); };
        // The index is the scene number. Slot 0 is a filler, as the loop starts at 1.
        const char* names[] = {"", "Menu", "FreeRide", "CarChoose", "GAME"};
        for (int i = 1; i <= 4; ++i)
            engine.sceneRegistry().Add({i, names[i], {}, [=](Engine& e) {
                                            // The builder runs whenever its scene is loaded, after
                                            // the loop has ended, so it holds copies of the index
                                            // and of the helper rather than references.
                                            if (i == startIndex) withSettings(e);
                                        }});
        // The loading scene is registered with its path beside its name, and the tests recognise
        // it by the name.
        engine.sceneRegistry().Add({5, kLoading, {AppSettings::kLoadingScenePath}, [](Engine&) {}});
        // The start scene is loaded first, and the preferences and the pause are set afterwards,
        // so that they are the state the operation under test finds.
        engine.LoadScene(startIndex);
        engine.prefs().SetInt(prefkeys::kGameType, 9);
        engine.prefs().SetInt(prefkeys::kIsMultiplayer, 1);
        engine.SetTimeScale(0.0);
    }
    // Looks the component up on each call. It exists only in the start scene, so this must not be
    // used once another scene has been loaded.
    AppSettings& settings() { return *engine.FindObjectOfType<AppSettings>(); }
    // -1 stands for a key that was never written, which none of the expected written values uses.
    int pref(std::string_view key) { return engine.prefs().GetInt(key, -1); }
};

// One row per operation: where it starts, the preferences expected afterwards and the scene that
// must be active in the end.
struct NavigationCase {
    const char* operation;
    int startScene;
    int scenePref;  // -1: not written
    int gameType;
    int isMultiplayer;
    const char* loaded;
};

TEST(AppSettings, NavigationWritesTheTargetAndModeThenLoadsTheLoadingSceneWithTimeRunning) {
    // Game type 9 in a row means the operation left it alone, since the rig starts with 9. toGame
    // and toFreeride write 1 and clear the multiplayer flag, while toMultiplayer writes 2.
    // goToPreviousScene goes straight from scene 2 to scene 1 and writes no target.
    for (const NavigationCase& c : {
             NavigationCase{"toMenu", 4, 1, 9, 1, kLoading},
             NavigationCase{"toRaceChoosing", 1, 2, 9, 1, kLoading},
             NavigationCase{"toCarChoosing", 1, 3, 9, 1, kLoading},
             NavigationCase{"toGame", 1, 4, 1, 0, kLoading},
             NavigationCase{"toFreeride", 1, 2, 1, 0, kLoading},
             NavigationCase{"toMultiplayer", 1, 2, 2, 1, kLoading},
             NavigationCase{"toRestart", 4, 4, 1, 1, kLoading},
             NavigationCase{"goToPreviousScene", 2, -1, 9, 1, "Menu"},
         }) {
        NavigationRig rig(c.startScene);
        LogCapture log;
        // As a button would: from inside a frame, so the load happens at its end.
        rig.settings().Invoke(c.operation, 0.0);
        // A delay of 0 falls due in this frame even though the time scale is still 0, so
        // navigation works from a paused game.
        rig.engine.RunFrame(kFrame);
        for (const auto& l : log.lines()) EXPECT_NE(l.level, Log::Level::Error) << c.operation << ": " << l.text;
        EXPECT_EQ(rig.pref(prefkeys::kScene), c.scenePref) << c.operation;
        EXPECT_EQ(rig.pref(prefkeys::kGameType), c.gameType) << c.operation;
        EXPECT_EQ(rig.pref(prefkeys::kIsMultiplayer), c.isMultiplayer) << c.operation;
        EXPECT_EQ(rig.engine.activeScene().name, c.loaded) << c.operation;
        // Time is required to run again only on the way through the loading scene; the direct step
        // back is not checked for it.
        if (std::string(c.loaded) == kLoading) {
            EXPECT_EQ(rig.engine.time().timeScale, 1.0) << c.operation;
        }
    }
}

TEST(AppSettings, SetGameTypeWritesThePreferenceOnly) {
    NavigationRig rig(1);
    // Storing the mode must neither load a scene nor end the pause, so the caller can still choose
    // where to go.
    rig.settings().setGameType(2);
    EXPECT_EQ(rig.pref(prefkeys::kGameType), 2);
    EXPECT_EQ(rig.engine.activeScene().name, "Menu");
    EXPECT_EQ(rig.engine.time().timeScale, 0.0);
}

TEST(AppSettings, TheSettingsPageReplacesTheMenuPageAndBack) {
    ShellRig rig;
    GameObject& menu = rig.engine.CreateGameObject("Menu Canvas");
    GameObject& page = rig.engine.CreateGameObject("Settings Canvas");
    // The settings page starts hidden, so each switch has to change both pages to pass.
    page.SetActive(false);
    rig.settings->menuCanvas = &menu;
    rig.settings->settingsCanvas = &page;
    rig.settings->toSettings();
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_TRUE(page.activeSelf());
    rig.settings->backFromSettings();
    EXPECT_TRUE(menu.activeSelf());
    EXPECT_FALSE(page.activeSelf());
}

TEST(AppSettings, AMissingPageIsReportedByItsFieldName) {
    ShellRig rig;
    LogCapture log;
    GameObject& menu = rig.engine.CreateGameObject("Menu Canvas");
    rig.settings->menuCanvas = &menu;
    // The menu is hidden even though the page to show is missing. The message names the component,
    // its object and the unset field.
    rig.settings->toSettings();
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_TRUE(log.contains("AppSettings on 'AppSettings': settingsCanvas is not set"));
}

TEST(AppSettings, GivePermisionToChangeStoresTheFlag) {
    ShellRig rig;
    rig.settings->givePermisionToChange(true);
    EXPECT_TRUE(rig.settings->isChanged);
    // Call reaches the method by its name, with the argument passed along. Its result is asserted
    // first, because the flag says nothing if the method was not found.
    ASSERT_TRUE(rig.settings->Call("givePermisionToChange", false));
    EXPECT_FALSE(rig.settings->isChanged);
}

} // namespace
} // namespace tv
