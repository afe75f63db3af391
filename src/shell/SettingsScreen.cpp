/*
 * Runs the settings screen: Start turns the stored preferences into labels and small level
 * indexes, and the plus and minus handlers move those indexes one step at a time. A handler first
 * asks AppSettings to apply the settings again, then stops if its level is at the end of the
 * range, and otherwise updates the label and the store. Frame rate and touch controls also take
 * effect here directly, while the other settings reach the picture through AppSettings reading the
 * store. The indexes must match the stored values, because the handlers work from them and do not
 * read the store again.
 */
#include "shell/SettingsScreen.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/RenderPipeline.h"
#include "platform/ui/Text.h"
#include "shell/AppSettings.h"
#include "shell/PrefKeys.h"

namespace tv {

namespace {

// A text that is not assigned is skipped, so handlers can store a setting without checking for its
// label.
void Show(const Ref<Text>& text, const char* label) {
    if (Text* t = text.get()) t->SetText(label);
}

} // namespace

TV_DEFINE_COMPONENT(SettingsScreen)

void SettingsScreen::Reflect(TypeBuilder<SettingsScreen>& b) {
    // The registered names are separate strings, so renaming a member in C++ does not change the
    // name it is registered under.
    b.Field("currentFramerateValue", &SettingsScreen::currentFramerateValue)
        .Field("currentShadowsValue", &SettingsScreen::currentShadowsValue)
        .Field("currentResolutionValue", &SettingsScreen::currentResolutionValue)
        .Field("currentPosteffectsValue", &SettingsScreen::currentPosteffectsValue)
        .Field("currentEffectsValue", &SettingsScreen::currentEffectsValue)
        .Field("currentControlTypeValue", &SettingsScreen::currentControlTypeValue)
        .Field("framerateText", &SettingsScreen::framerateText)
        .Field("resolutionText", &SettingsScreen::resolutionText)
        .Field("shadowsText", &SettingsScreen::shadowsText)
        .Field("texturesText", &SettingsScreen::texturesText)
        .Field("posteffectsText", &SettingsScreen::posteffectsText)
        .Field("antialisingText", &SettingsScreen::antialisingText)
        .Field("controlltypeText", &SettingsScreen::controlltypeText)
        .Field("touchControlls", &SettingsScreen::touchControlls)
        .Field("freerideControlls", &SettingsScreen::freerideControlls)
        .Method("plusResolution", &SettingsScreen::plusResolution)
        .Method("minusResolution", &SettingsScreen::minusResolution)
        .Method("plusPosteffects", &SettingsScreen::plusPosteffects)
        .Method("minusPosteffects", &SettingsScreen::minusPosteffects)
        .Method("plusEffects", &SettingsScreen::plusEffects)
        .Method("minusEffects", &SettingsScreen::minusEffects)
        .Method("plusShadows", &SettingsScreen::plusShadows)
        .Method("minusShadows", &SettingsScreen::minusShadows)
        .Method("plusFramerate", &SettingsScreen::plusFramerate)
        .Method("minusFramerate", &SettingsScreen::minusFramerate)
        .Method("plusControlType", &SettingsScreen::plusControlType)
        .Method("minusControlType", &SettingsScreen::minusControlType)
        .Method("plusAntialising", &SettingsScreen::plusAntialising)
        .Method("minusAntialising", &SettingsScreen::minusAntialising);
}

void SettingsScreen::Start() {
    PreferenceStore& prefs = engine().prefs();
    // Game type 1 is the single-player drive, where the objects in freerideControlls are hidden.
    if (prefs.GetInt(prefkeys::kGameType, prefkeys::kGameTypeDefault) == 1)
        for (const Ref<GameObject>& o : freerideControlls)
            if (GameObject* go = o.get()) go->SetActive(false);
    // These four texts act as a group: if one is missing, none of the graphics settings is read
    // here and the indexes keep their values.
    if (framerateText && shadowsText && texturesText && resolutionText) {
        const int f = prefs.GetInt(prefkeys::kFramerate, prefkeys::kFramerateDefault);
        // 0 means no rate was ever chosen. It runs and shows as 30, but nothing is written to the
        // store.
        if (f == 0) {
            SetTargetFrameRate(30);
            Show(framerateText, "30");
            currentFramerateValue = 0;
        } else {
            SetTargetFrameRate(f);
            Show(framerateText, f == 30 ? "30" : f == 60 ? "60" : "120");
            // Index 0 stands for 30, 1 for 60, and 2 for any other stored rate, which is labelled
            // 120.
            currentFramerateValue = f == 30 ? 0 : f == 60 ? 1 : 2;
        }
        switch (prefs.GetInt(prefkeys::kShadows, prefkeys::kShadowsDefault)) {
        case 0: Show(shadowsText, "off"), currentShadowsValue = 0; break;
        case 1: Show(shadowsText, "medium"), currentShadowsValue = 1; break;
        case 2: Show(shadowsText, "hight"), currentShadowsValue = 2; break;
        // An unknown stored level leaves both the label and the index as they were; the other
        // switches here do the same.
        default: break;
        }
        // The Posteffects preference appears in texturesText, while posteffectsText below shows
        // the Effects preference. The handlers keep the same pairing.
        switch (prefs.GetInt(prefkeys::kPosteffects, prefkeys::kPosteffectsDefault)) {
        case 0: Show(texturesText, "low"), currentPosteffectsValue = 0; break;
        case 1: Show(texturesText, "hight"), currentPosteffectsValue = 1; break;
        default: break;
        }
        const bool effects = prefs.GetInt(prefkeys::kEffects, prefkeys::kEffectsDefault) != 0;
        Show(posteffectsText, effects ? "on" : "off");
        currentEffectsValue = effects ? 1 : 0;
        // Antialiasing has no index. Any level other than 0 reads as on, including the slider's 2
        // and 3.
        Show(antialisingText, AppSettings::StoredAntialising(prefs) != 0.f ? "on" : "off");
        switch (prefs.GetInt(prefkeys::kResolution, prefkeys::kResolutionDefault)) {
        case 0: Show(resolutionText, "low"), currentResolutionValue = 0; break;
        case 1: Show(resolutionText, "medium"), currentResolutionValue = 1; break;
        case 2: Show(resolutionText, "hight"), currentResolutionValue = 2; break;
        default: break;
        }
    }
    // Kept apart from the group above, so the control type works on a screen that has only this
    // text.
    if (controlltypeText) {
        switch (prefs.GetInt(prefkeys::kControlType, prefkeys::kControlTypeDefault)) {
        case 0:
            currentControlTypeValue = 0;
            Show(controlltypeText, "touch");
            SetTouchControls(true);
            break;
        case 1:
            currentControlTypeValue = 1;
            Show(controlltypeText, "gamepad");
            SetTouchControls(false);
            break;
        default: break;
        }
    }
}

// Passes the rate on exactly, with negatives raised to 0, whereas AppSettings::StartFrameRate asks
// for one frame more. Does nothing without a pipeline.
void SettingsScreen::SetTargetFrameRate(int rate) {
    auto* pipeline = engine().GetModule<RenderPipeline>();
    if (!pipeline) return;
    RenderPipelineSettings s = pipeline->settings();
    s.targetFrameRate = rate < 0 ? 0 : rate;
    pipeline->ApplyUnpinned(s);
}

void SettingsScreen::SetTouchControls(bool shown) {
    for (const Ref<GameObject>& o : touchControlls)
        if (GameObject* go = o.get()) go->SetActive(shown);
}

// Clears the flag that AppSettings::ApplyOnce sets. The handlers call it before their range check,
// so a press at the end of the range also triggers a new apply.
void SettingsScreen::Changed() {
    // Quality, antialiasing and the flare follow at the next render, not in the next scene.
    if (AppSettings* shell = AppSettings::Instance(engine()).get()) shell->givePermisionToChange(false);
}

void SettingsScreen::plusResolution() {
    Changed();
    // Stops at 2, the highest level, so the increment gives only 1 or 2 and the label needs just
    // two cases.
    if (currentResolutionValue > 1) return;
    ++currentResolutionValue;
    Show(resolutionText, currentResolutionValue == 1 ? "medium" : "hight");
    engine().prefs().SetInt(prefkeys::kResolution, currentResolutionValue);
}

void SettingsScreen::minusResolution() {
    Changed();
    // Stops at 0, so the stored level cannot become negative.
    if (currentResolutionValue <= 0) return;
    --currentResolutionValue;
    Show(resolutionText, currentResolutionValue == 0 ? "low" : "medium");
    engine().prefs().SetInt(prefkeys::kResolution, currentResolutionValue);
}

// Only stores the level; the light and the shadow map change when AppSettings::ApplyShadows sees
// the new value.
void SettingsScreen::plusShadows() {
    Changed();
    if (currentShadowsValue > 1) return;
    ++currentShadowsValue;
    Show(shadowsText, currentShadowsValue == 1 ? "medium" : "hight");
    engine().prefs().SetInt(prefkeys::kShadows, currentShadowsValue);
}

void SettingsScreen::minusShadows() {
    Changed();
    if (currentShadowsValue <= 0) return;
    --currentShadowsValue;
    Show(shadowsText, currentShadowsValue == 0 ? "off" : "medium");
    engine().prefs().SetInt(prefkeys::kShadows, currentShadowsValue);
}

// There are just two levels here, so the label and the stored 1 are fixed. ApplyOnce turns that 1
// into quality level 0.
void SettingsScreen::plusPosteffects() {
    Changed();
    if (currentPosteffectsValue > 0) return;
    ++currentPosteffectsValue;
    Show(texturesText, "hight");
    engine().prefs().SetInt(prefkeys::kPosteffects, 1);
}

void SettingsScreen::minusPosteffects() {
    Changed();
    if (currentPosteffectsValue <= 0) return;
    --currentPosteffectsValue;
    Show(texturesText, "low");
    engine().prefs().SetInt(prefkeys::kPosteffects, 0);
}

// The stored 1 switches on both the lens flare and the motion blur.
void SettingsScreen::plusEffects() {
    Changed();
    if (currentEffectsValue > 0) return;
    ++currentEffectsValue;
    Show(posteffectsText, "On");
    engine().prefs().SetInt(prefkeys::kEffects, 1);
}

void SettingsScreen::minusEffects() {
    Changed();
    if (currentEffectsValue <= 0) return;
    --currentEffectsValue;
    Show(posteffectsText, "Off");
    engine().prefs().SetInt(prefkeys::kEffects, 0);
}

// The gamepad needs no on-screen buttons, so the touch controls are hidden at once;
// minusControlType brings them back.
void SettingsScreen::plusControlType() {
    Changed();
    if (currentControlTypeValue > 0) return;
    ++currentControlTypeValue;
    engine().prefs().SetInt(prefkeys::kControlType, 1);
    Show(controlltypeText, "gamepad");
    SetTouchControls(false);
}

void SettingsScreen::minusControlType() {
    Changed();
    if (currentControlTypeValue <= 0) return;
    --currentControlTypeValue;
    Show(controlltypeText, "touch");
    engine().prefs().SetInt(prefkeys::kControlType, 0);
    SetTouchControls(true);
}

void SettingsScreen::plusFramerate() {
    Changed();
    // Going up ends at 60. A rate read as index 2 is already past that and stays where it is.
    if (currentFramerateValue > 0) return;
    currentFramerateValue = 1;
    Show(framerateText, "60");
    SetTargetFrameRate(60);
    engine().prefs().SetInt(prefkeys::kFramerate, 60);
}

void SettingsScreen::minusFramerate() {
    Changed();
    if (currentFramerateValue <= 0) return;
    // Taken before the index changes, since the label, the target rate and the stored value all
    // depend on the old one. From index 2 the step goes to 60, and from 60 to 30.
    const bool from60 = currentFramerateValue == 1;
    currentFramerateValue = from60 ? 0 : 1;
    Show(framerateText, from60 ? "30" : "60");
    SetTargetFrameRate(from60 ? 30 : 60);
    engine().prefs().SetInt(prefkeys::kFramerate, from60 ? 30 : 60);
}

// Writes 1 whatever was stored, so a finer level of 2 or 3 set by the slider drops to low quality.
void SettingsScreen::plusAntialising() {
    Changed();
    engine().prefs().SetFloat(prefkeys::kAntialising, 1.f);
    Show(antialisingText, "on");
}

// Writes 0 without a range check, so pressing it again simply stores the same value.
void SettingsScreen::minusAntialising() {
    Changed();
    engine().prefs().SetFloat(prefkeys::kAntialising, 0.f);
    Show(antialisingText, "off");
}

} // namespace tv
