// AppSettings: how the stored graphics settings reach the pipeline, the cameras, the light
// and the engine's clock.
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/RendererFeature.h"
#include "platform/ui/Slider.h"
#include "shell/AppSettings.h"
#include "shell/PrefKeys.h"

namespace tv {

namespace {

// At 30 frames a second a frame lasts about 0.0333 s, so a step of 0.032 gives about one physics
// step per frame. The 0.02 used for 60 is 50 steps a second, so some of those frames run no step.
constexpr double kStep30 = 0.032;
constexpr double kStep60 = 0.02;

// Maps levels 1, 2 and 3 to FXAA at low, medium and high quality, and level 0 to no antialiasing.
// A null camera or a level outside 0 to 3 leaves the camera as it was.
void SetCameraAntialiasing(Camera* camera, int level) {
    if (!camera || level < 0 || level > 3) return;
    camera->antialiasing = level == 0 ? Camera::Antialiasing::None : Camera::Antialiasing::Fxaa;
    camera->antialiasingQuality = level == 3   ? Camera::AntialiasingQuality::High
                                  : level == 2 ? Camera::AntialiasingQuality::Medium
                                               : Camera::AntialiasingQuality::Low;
}

} // namespace

// Only a stored 30 or 60 changes the step. Any other value, including the default 0 of a key never
// written, keeps the step the engine already has.
void AppSettings::ApplyStoredPhysicsStep(Engine& engine) {
    const int f = engine.prefs().GetInt(prefkeys::kFramerate, prefkeys::kFramerateDefault);
    if (f == 30) engine.SetFixedDeltaTime(kStep30);
    else if (f == 60) engine.SetFixedDeltaTime(kStep60);
}

// Returns the stored number without rounding, so callers truncate it themselves: 2.7 becomes level
// 2. A value that cannot be cast to int reads as 0, which means off.
float AppSettings::StoredAntialising(const PreferenceStore& prefs) {
    const float a = prefs.GetFloat(prefkeys::kAntialising, prefkeys::kAntialisingDefault);
    // Beyond int's range the truncation the settings use is undefined.
    constexpr float kLimit = 2147483520.f;
    // NaN needs the isfinite test, because both comparisons are false for it.
    if (!std::isfinite(a) || a >= kLimit || a <= -kLimit) return 0.f;
    return a;
}

void AppSettings::StartFrameRate() {
    auto* pipeline = engine().GetModule<RenderPipeline>();
    const int f = engine().prefs().GetInt(prefkeys::kFramerate, prefkeys::kFramerateDefault);
    if (f == 30) engine().SetFixedDeltaTime(kStep30);
    else if (f == 60) engine().SetFixedDeltaTime(kStep60);
    // The physics step is set above this return, so it applies even without a pipeline.
    if (!pipeline) return;
    RenderPipelineSettings s = pipeline->settings();
    s.maxQueuedFrames = 2;
    // Paced one frame above the rate, so a frame that is a little late still makes it.
    s.targetFrameRate = f == 60 ? 61 : f == 30 ? 31 : f;
    // A negative stored rate passes through the line above unchanged and is raised to 0 here.
    if (s.targetFrameRate < 0) s.targetFrameRate = 0;
    pipeline->ApplyUnpinned(s);
}

// Levels 0 to 2 pick a render scale and the line the debug text shows for it. Any other stored
// level means full scale and leaves the text in resolution untouched.
void AppSettings::ApplyResolution() {
    const int r = engine().prefs().GetInt(prefkeys::kResolution, prefkeys::kResolutionDefault);
    float scale = 1.f;
    switch (r) {
    case 0: scale = 0.3f; resolution = "\nResolution: Low"; break;
    case 1: scale = 0.45f; resolution = "\nResolution: Medium"; break;
    case 2: scale = 0.75f; resolution = "\nResolution: High"; break;
    default: break;
    }
    // Recorded before the early return, so it follows the stored level even when the pipeline has
    // nothing to change.
    maxScale = scale;
    auto* pipeline = engine().GetModule<RenderPipeline>();
    if (!pipeline || pipeline->settings().renderScale == scale) return;
    RenderPipelineSettings s = pipeline->settings();
    s.renderScale = scale;
    pipeline->ApplyUnpinned(s);
}

void AppSettings::ApplyShadows() {
    const int level = engine().prefs().GetInt(prefkeys::kShadows, prefkeys::kShadowsDefault);
    // The marker is both the debug text and the memory of the level last applied. An unknown level
    // yields null and changes nothing.
    const char* marker = level == 0 ? "\nShadows: Off" : level == 1 ? "\nShadows: Medium" : level == 2 ? "\nShadows: High" : nullptr;
    // A level is applied once per change of level.
    if (!marker || shadows == marker) return;
    shadows = marker;
    // Medium and high both use soft shadows; they differ only in the map size set below, 512
    // against 1024.
    if (Light* l = light.get()) l->shadows = level == 0 ? Light::Shadows::None : Light::Shadows::Soft;
    auto* pipeline = engine().GetModule<RenderPipeline>();
    if (!pipeline) return;
    RenderPipelineSettings s = pipeline->settings();
    s.shadowCasting = level != 0;
    s.shadowMapSize = level == 0 ? 2048 : level == 1 ? 512 : 1024;
    pipeline->ApplyUnpinned(s);
}

// Applies antialiasing, quality, bloom and effects together, then sets isChanged.
// SettingsScreen::Changed clears that flag again after a button press.
void AppSettings::ApplyOnce() {
    PreferenceStore& prefs = engine().prefs();
    // The slider's levels 2 and 3 hold here too, so a new scene keeps the chosen quality.
    SetCameraAntialiasing(MainCamera(engine()).get(), static_cast<int>(StoredAntialising(prefs)));
    if (auto* pipeline = engine().GetModule<RenderPipeline>()) {
        // The numbering is reversed: a stored 1 selects quality level 0, and anything else selects
        // level 1.
        const int quality = prefs.GetInt(prefkeys::kPosteffects, prefkeys::kPosteffectsDefault) == 1 ? 0 : 1;
        if (pipeline->settings().qualityLevel != quality) {
            RenderPipelineSettings s = pipeline->settings();
            s.qualityLevel = quality;
            pipeline->ApplyUnpinned(s);
        }
    }
    if (PostProcess* post = postProcess.get()) post->bloom = false;
    const bool effects = prefs.GetInt(prefkeys::kEffects, prefkeys::kEffectsDefault) == 1;
    if (GameObject* f = flare.get()) f->SetActive(effects);
    if (RendererFeature* blur = blitFeature.get()) blur->active = effects;
    isChanged = true;
}

void AppSettings::FollowEffects() {
    // The motion blur is looked up until it is found. The feature is adopted only if it reports
    // being motion blur, so another kind of feature is never switched here.
    if (!blitFeature) {
        RendererFeature* f = feature.get();
        if (f && f->isMotionBlur()) blitFeature = f;
    }
    RendererFeature* blur = blitFeature.get();
    if (!blur) return;
    const int e = engine().prefs().GetInt(prefkeys::kEffects, prefkeys::kEffectsDefault);
    // Writes only when the state differs from the stored 0 or 1; other stored values leave the
    // blur alone. The flare is not touched here, only in ApplyOnce.
    if (e == 0 && blur->active) blur->active = false;
    else if (e == 1 && !blur->active) blur->active = true;
}

void AppSettings::AntialisingValueChangeCheck() {
    Slider* slider = antialisingSlider.get();
    if (!slider) return;
    const float v = slider->value();
    engine().prefs().SetFloat(prefkeys::kAntialising, v);
    // Every slider position is stored, but the camera follows only at whole levels. At 1.5 the
    // camera keeps its level until ApplyOnce truncates the stored value to 1.
    if (v == 0.f || v == 1.f || v == 2.f || v == 3.f) SetCameraAntialiasing(MainCamera(engine()).get(), static_cast<int>(v));
}

void AppSettings::givePermisionToChange(bool permision) { isChanged = permision; }

} // namespace tv
