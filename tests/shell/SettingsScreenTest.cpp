/*
 * Opens a settings page over stored prefs, presses its buttons and compares the label texts, the
 * stored values and the frame-rate target. PageRig builds the labels and controls first, the test
 * then writes its prefs, and Open creates the page and runs the frame in which it reads them.
 * Buttons step a pref and rewrite its label directly. A button press also clears the shell's
 * isChanged, so that the next rendered frame applies the settings again.
 */
#include "shell/SettingsScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPipeline.h"
#include "platform/ui/Text.h"
#include "shell/AppSettings.h"
#include "shell/PrefKeys.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// A settings page with its seven labels, one touch control and one online-only control,
/// opened at the first frame over the prefs set before it.
struct PageRig {
    Engine engine;
    // Null until Open, so buttons can be pressed only after it.
    SettingsScreen* screen = nullptr;
    GameObject* touch = nullptr;
    GameObject* online = nullptr;
    // The order is the one used by Shown and by the label numbers in the cases: frame rate,
    // resolution, shadows, textures, post effects, antialiasing, control type.
    Text* labels[7] = {};

    PageRig() {
        engine.AddModule(std::make_unique<RenderPipeline>());
        touch = &engine.CreateGameObject("Touch");
        online = &engine.CreateGameObject("Online");
        // Taken by reference to the pointer, so the array itself is filled and not a copy of each
        // entry.
        for (Text*& t : labels) t = &engine.CreateGameObject("Label").AddComponent<Text>();
    }
    // Prefs that should affect the opening state must be stored before this call, as the page
    // fills its labels in the frame run here.
    void Open() {
        screen = &engine.CreateGameObject("Page").AddComponent<SettingsScreen>([&](SettingsScreen& s) {
            s.framerateText = labels[0];
            s.resolutionText = labels[1];
            s.shadowsText = labels[2];
            s.texturesText = labels[3];
            s.posteffectsText = labels[4];
            s.antialisingText = labels[5];
            s.controlltypeText = labels[6];
            s.touchControlls = {touch};
            s.freerideControlls = {online};
        });
        engine.RunFrame(kFrame);
    }
    // Each label is closed by a bar, so an empty one still shows up as two bars in a row.
    std::string Shown() const {
        std::string out;
        for (const Text* t : labels) out += t->text + "|";
        return out;
    }
    int target() { return engine.GetModule<RenderPipeline>()->settings().targetFrameRate; }
};

TEST(SettingsScreen, AFreshInstallOpensOnTheDefaultsAndATargetOf30) {
    PageRig rig;
    rig.Open();
    // Nothing is stored here, so these seven texts are the page's own fallbacks.
    EXPECT_EQ(rig.Shown(), "30|medium|medium|hight|off|off|touch|");
    EXPECT_EQ(rig.target(), 30);
    EXPECT_TRUE(rig.touch->activeSelf());
    EXPECT_TRUE(rig.online->activeSelf());
}

TEST(SettingsScreen, OpeningShowsTheStoredStateAndLeavesUnknownLevelsAlone) {
    struct Case {
        const char* key;
        int value;
        const char* shown;
        int target;
    };
    // The Posteffects pref shows in the textures label and Effects in the post effects label.
    // Shadows 7 has no name and leaves its label empty, while Effects 3 counts as on. No shell is
    // present, so the target equals the stored rate, 60 and not 61.
    for (const Case& c : {Case{"Framerate", 120, "120|medium|medium|hight|off|off|touch|", 120},
                          Case{"Framerate", 60, "60|medium|medium|hight|off|off|touch|", 60},
                          Case{"Shadows", 7, "30|medium||hight|off|off|touch|", 30},
                          Case{"Resolution", 0, "30|low|medium|hight|off|off|touch|", 30},
                          Case{"Posteffects", 0, "30|medium|medium|low|off|off|touch|", 30},
                          Case{"Effects", 3, "30|medium|medium|hight|on|off|touch|", 30},
                          Case{"ControlType", 1, "30|medium|medium|hight|off|off|gamepad|", 30}}) {
        PageRig rig;
        rig.engine.prefs().SetInt(c.key, c.value);
        rig.Open();
        EXPECT_EQ(rig.Shown(), c.shown) << c.key << " " << c.value;
        EXPECT_EQ(rig.target(), c.target) << c.key;
        // The touch control is hidden just in the gamepad case, the one that stores ControlType 1.
        EXPECT_EQ(rig.touch->activeSelf(), std::string(c.key) != "ControlType") << c.key;
    }
    PageRig drive;
    // Game type 1 hides the online-only control, which a fresh install shows.
    drive.engine.prefs().SetInt(prefkeys::kGameType, 1);
    // A negative level still reads as on, since it is not 0.
    drive.engine.prefs().SetFloat(prefkeys::kAntialising, -1.f);
    drive.Open();
    EXPECT_FALSE(drive.online->activeSelf());
    EXPECT_EQ(drive.labels[5]->text, "on");
}

TEST(SettingsScreen, ButtonsStepTheirRowWithinItsEndsAndStoreTheValue) {
    // A starting value, the button pressed, the label text afterwards and the value that should be
    // stored; label is an index into the rig's labels.
    struct Case {
        const char* key;
        int start;
        const char* button;
        const char* shown;
        int stored;  // -1: nothing stored
        int label;
    };
    // At the end of a row a press stores nothing and the label stays, as with Resolution 2 and
    // plus. From 120 minus goes to 60, but plus from 60 stays there, so the buttons cannot reach
    // 120. A press that changes Effects writes On or Off with a capital, while the opening text is
    // in small letters.
    for (const Case& c : {Case{"Resolution", 1, "plusResolution", "hight", 2, 1},
                          Case{"Resolution", 2, "plusResolution", "hight", -1, 1},
                          Case{"Resolution", 1, "minusResolution", "low", 0, 1},
                          Case{"Resolution", 0, "minusResolution", "low", -1, 1},
                          Case{"Shadows", 0, "plusShadows", "medium", 1, 2},
                          Case{"Shadows", 2, "plusShadows", "hight", -1, 2},
                          Case{"Shadows", 1, "minusShadows", "off", 0, 2},
                          Case{"Posteffects", 0, "plusPosteffects", "hight", 1, 3},
                          Case{"Posteffects", 1, "plusPosteffects", "hight", -1, 3},
                          Case{"Posteffects", 1, "minusPosteffects", "low", 0, 3},
                          Case{"Effects", 0, "plusEffects", "On", 1, 4},
                          Case{"Effects", 1, "minusEffects", "Off", 0, 4},
                          Case{"Effects", 0, "minusEffects", "off", -1, 4},
                          Case{"ControlType", 0, "plusControlType", "gamepad", 1, 6},
                          Case{"ControlType", 1, "minusControlType", "touch", 0, 6},
                          Case{"Framerate", 30, "plusFramerate", "60", 60, 0},
                          Case{"Framerate", 60, "plusFramerate", "60", -1, 0},
                          Case{"Framerate", 60, "minusFramerate", "30", 30, 0},
                          Case{"Framerate", 120, "minusFramerate", "60", 60, 0},
                          Case{"Framerate", 120, "plusFramerate", "120", -1, 0},
                          Case{"Framerate", 30, "minusFramerate", "30", -1, 0}}) {
        PageRig rig;
        rig.engine.prefs().SetInt(c.key, c.start);
        rig.Open();
        int writes = 0;
        // Installed after Open, so that writes made while the page opens are not counted against
        // the button.
        rig.engine.prefs().SetWriteObserver([&](std::string_view, const PrefValue&) { ++writes; });
        ASSERT_TRUE(rig.screen->Call(c.button)) << c.button;
        const std::string where = std::string(c.key) + " " + std::to_string(c.start) + " " + c.button;
        EXPECT_EQ(rig.labels[c.label]->text, c.shown) << where;
        if (c.stored >= 0) {
            EXPECT_EQ(rig.engine.prefs().GetInt(c.key), c.stored) << where;
        } else {
            // Counting writes is stricter than comparing values, since storing the same number
            // again would also fail here.
            EXPECT_EQ(writes, 0) << where;
        }
        // The target is compared only when the press stored a new rate; a press at the end of the
        // row is covered by the write count.
        if (std::string(c.key) == "Framerate" && c.stored >= 0) {
            EXPECT_EQ(rig.target(), c.stored) << where;
        }
        if (std::string(c.key) == "ControlType") {
            // Touch control belongs to stored type 0, so switching to gamepad hides it and
            // switching back shows it.
            EXPECT_EQ(rig.touch->activeSelf(), c.stored == 0) << where;
        }
        // The observer refers to the local counter, which is destroyed before the rig, so it is
        // removed first.
        rig.engine.prefs().SetWriteObserver(nullptr);
    }
}

TEST(SettingsScreen, AntialiasingButtonsStoreOnAndOffAndEveryButtonLetsTheShellApplyAgain) {
    PageRig rig;
    // A camera renders, so the shell's application runs.
    rig.engine.CreateGameObject("Main Camera").AddComponent<Camera>();
    AppSettings& shell = rig.engine.CreateGameObject("AppSettings").AddComponent<AppSettings>();
    rig.Open();
    // Open ran a frame with the camera present, so the first application is already done and the
    // next press has a flag to clear.
    EXPECT_TRUE(shell.isChanged);
    rig.screen->plusAntialising();
    // The press itself reopens the application; the frame below carries it out and sets the flag
    // again.
    EXPECT_FALSE(shell.isChanged);
    EXPECT_FLOAT_EQ(rig.engine.prefs().GetFloat(prefkeys::kAntialising), 1.f);
    EXPECT_EQ(rig.labels[5]->text, "on");
    rig.engine.RunFrame(kFrame);
    EXPECT_TRUE(shell.isChanged);
    rig.screen->minusAntialising();
    EXPECT_FLOAT_EQ(rig.engine.prefs().GetFloat(prefkeys::kAntialising), 0.f);
    EXPECT_EQ(rig.labels[5]->text, "off");
    rig.engine.RunFrame(kFrame);
    rig.screen->plusShadows();  // at its end: nothing stored, yet the shell applies again
    EXPECT_FALSE(shell.isChanged);
}

} // namespace
} // namespace tv
