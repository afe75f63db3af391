/*
 * Stores graphics preferences, lets the shell apply them to a small scene, and reads the outcome
 * from the pipeline settings, the camera, the light and the scene objects. The tests build a
 * GraphicsRig, write the prefs and then call Start, which creates the shell and runs the first
 * frame. That order matters, because most settings are applied once and a later pref change waits
 * until the shell is given permission again. The blur is the exception and follows its pref from
 * frame to frame. The rig's raw pointers refer to objects in its engine, so tests use them only
 * while the rig lives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/RendererFeature.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/AppSettings.h"
#include "shell/PrefKeys.h"
#include "shell/SettingsScreen.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;
using AA = Camera::Antialiasing;
using AAQ = Camera::AntialiasingQuality;

/// A scene with the null renderer, a main camera, a sun, bloom switched on by the scene, a
/// blur feature (optional), a lens flare and the shell; prefs are set before the first frame.
struct GraphicsRig {
    Engine engine;
    Camera* camera = nullptr;
    Light* light = nullptr;
    PostProcess* post = nullptr;
    // Stays null when the rig is built without a blur, and Start then hands that null to the
    // shell.
    RendererFeature* blur = nullptr;
    GameObject* flare = nullptr;
    Slider* slider = nullptr;
    // Null until Start has run, so prefs are set through the engine and not through the shell.
    AppSettings* shell = nullptr;

    // The pipeline module goes in first because render() dereferences it without a check. The
    // slider takes whole numbers up to 3, one for each antialiasing level from 0 to 3.
    explicit GraphicsRig(bool withBlur = true) {
        engine.AddModule(std::make_unique<RenderPipeline>());
        GameObject& view = engine.CreateGameObject("Main Camera");
        view.SetTag("MainCamera");
        camera = &view.AddComponent<Camera>();
        light = &engine.CreateGameObject("Sun").AddComponent<Light>();
        GameObject& parts = engine.CreateGameObject("Graphics");
        post = &parts.AddComponent<PostProcess>([](PostProcess& p) { p.bloom = true; });
        if (withBlur) blur = &parts.AddComponent<RendererFeature>();
        flare = &engine.CreateGameObject("LensFlare");
        slider = &engine.CreateGameObject("Slider").AddComponent<Slider>([](Slider& s) {
            s.SetMaxValue(3.f);
            s.SetWholeNumbers(true);
        });
    }
    PreferenceStore& prefs() { return engine.prefs(); }
    // Returns a reference to the live settings, so a comparison across frames needs a copy taken
    // beforehand.
    const RenderPipelineSettings& render() { return engine.GetModule<RenderPipeline>()->settings(); }
    /// Builds the shell and runs one frame.
    void Start() {
        // The shell gets its scene references in the setup callback, before the frame below in
        // which it applies the stored prefs.
        shell = &engine.CreateGameObject("AppSettings").AddComponent<AppSettings>([&](AppSettings& a) {
            a.light = light;
            a.postProcess = post;
            a.feature = blur;
            a.flare = flare;
            a.antialisingSlider = slider;
        });
        engine.RunFrame(kFrame);
    }
};

// One stored level with the render scale and the text line the shell should hold for it.
struct ResolutionCase {
    int stored;
    float scale;
    const char* line;
};

TEST(GraphicsSettings, TheResolutionLevelSetsTheRenderScaleBeforeEachCameraRender) {
    // The scale is expected both in the pipeline and in the shell's maxScale; stored 1, for
    // instance, gives 0.45 in both. Level 7 matches no known level, so the scale is 1 and the line
    // stays empty.
    for (const ResolutionCase& c : {ResolutionCase{0, 0.3f, "\nResolution: Low"}, ResolutionCase{1, 0.45f, "\nResolution: Medium"},
                                    ResolutionCase{2, 0.75f, "\nResolution: High"}, ResolutionCase{7, 1.f, ""}}) {
        GraphicsRig rig;
        rig.prefs().SetInt(prefkeys::kResolution, c.stored);
        rig.Start();
        EXPECT_FLOAT_EQ(rig.render().renderScale, c.scale) << c.stored;
        EXPECT_FLOAT_EQ(rig.shell->maxScale, c.scale) << c.stored;
        EXPECT_EQ(rig.shell->resolution, c.line) << c.stored;
    }
}

struct ShadowCase {
    int stored;
    Light::Shadows light;
    bool casting;
    int map;
    const char* marker;
};

TEST(GraphicsSettings, TheShadowLevelSetsTheLightCastingAndMapSizeOncePerChange) {
    // Level 0 turns casting off on the light and in the pipeline, with the map size expected at
    // 2048. Levels 1 and 2 both use soft shadows and differ in the map, 512 against 1024.
    for (const ShadowCase& c : {ShadowCase{0, Light::Shadows::None, false, 2048, "\nShadows: Off"},
                                ShadowCase{1, Light::Shadows::Soft, true, 512, "\nShadows: Medium"},
                                ShadowCase{2, Light::Shadows::Soft, true, 1024, "\nShadows: High"}}) {
        GraphicsRig rig;
        // None of the three levels results in Hard, so a light that is still Hard after Start
        // would show that the level was not applied.
        rig.light->shadows = Light::Shadows::Hard;
        rig.prefs().SetInt(prefkeys::kShadows, c.stored);
        rig.Start();
        EXPECT_EQ(rig.light->shadows, c.light) << c.stored;
        EXPECT_EQ(rig.render().shadowCasting, c.casting) << c.stored;
        EXPECT_EQ(rig.render().shadowMapSize, c.map) << c.stored;
        EXPECT_EQ(rig.shell->shadows, c.marker) << c.stored;
        // The same level again is not applied again.
        rig.light->shadows = Light::Shadows::Hard;
        // Hard was put back by hand just above; a second application in this frame would replace
        // it with None or Soft.
        rig.engine.RunFrame(kFrame);
        EXPECT_EQ(rig.light->shadows, Light::Shadows::Hard) << c.stored;
    }
    // An unknown level touches nothing: the light keeps the Hard set here and the marker stays
    // empty.
    GraphicsRig unknown;
    unknown.prefs().SetInt(prefkeys::kShadows, 7);
    unknown.light->shadows = Light::Shadows::Hard;
    unknown.Start();
    EXPECT_EQ(unknown.light->shadows, Light::Shadows::Hard);
    EXPECT_EQ(unknown.shell->shadows, "");
}

struct AntialiasingCase {
    float stored;
    AA mode;
    AAQ quality;
};

TEST(GraphicsSettings, TheStoredAntialiasingReachesTheMainCameraAtEachSceneStart) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 2 and 3 keep the slider's medium and high in a new scene; a value that is not finite or
    // is beyond the int range counts as off; -1 and 5 leave the camera as it is.
    for (const AntialiasingCase& c :
         {AntialiasingCase{0.f, AA::None, AAQ::Low}, AntialiasingCase{1.f, AA::Fxaa, AAQ::Low},
          AntialiasingCase{2.f, AA::Fxaa, AAQ::Medium}, AntialiasingCase{3.f, AA::Fxaa, AAQ::High},
          AntialiasingCase{5.f, AA::Fxaa, AAQ::High}, AntialiasingCase{-1.f, AA::Fxaa, AAQ::High},
          AntialiasingCase{nan, AA::None, AAQ::Low}, AntialiasingCase{1e30f, AA::None, AAQ::Low}}) {
        GraphicsRig rig;
        // Starting from Fxaa at High makes both outcomes visible: stored 0 must bring the camera
        // down to None and Low, while 5 and -1 must leave this pair standing.
        rig.camera->antialiasing = AA::Fxaa;
        rig.camera->antialiasingQuality = AAQ::High;
        rig.prefs().SetFloat(prefkeys::kAntialising, c.stored);
        rig.Start();
        EXPECT_EQ(rig.camera->antialiasing, c.mode) << c.stored;
        EXPECT_EQ(rig.camera->antialiasingQuality, c.quality) << c.stored;
        // True means the one-time application has run. It is reached even for values that leave
        // the camera alone.
        EXPECT_TRUE(rig.shell->isChanged);
    }
}

TEST(GraphicsSettings, QualityLevelBloomFlareAndBlurFollowTheirSettings) {
    // Stored levels, whether a blur exists, and the pipeline quality level that should follow.
    struct Case {
        int posteffects;
        int effects;
        bool withBlur;
        int level;
    };
    // Posteffects runs opposite to the quality level: stored 1 gives level 0, while 0 and the
    // out-of-range 5 give level 1. The third case has no blur and checks that the shell copes with
    // a null feature.
    for (const Case& c : {Case{1, 0, true, 0}, Case{0, 1, true, 1}, Case{5, 1, false, 1}, Case{1, 1, true, 0}}) {
        GraphicsRig rig(c.withBlur);
        rig.prefs().SetInt(prefkeys::kPosteffects, c.posteffects);
        rig.prefs().SetInt(prefkeys::kEffects, c.effects);
        rig.Start();
        rig.engine.RunFrame(kFrame);
        EXPECT_EQ(rig.render().qualityLevel, c.level) << c.posteffects;
        // The rig's scene switches bloom on, so finding it off shows that the shell changed it,
        // whichever levels were stored.
        EXPECT_FALSE(rig.post->bloom);
        EXPECT_EQ(rig.flare->activeSelf(), c.effects == 1);
        if (c.withBlur) {
            EXPECT_EQ(rig.shell->blitFeature.get(), rig.blur);
            EXPECT_EQ(rig.blur->active, c.effects == 1);
        } else {
            EXPECT_FALSE(rig.shell->blitFeature);
        }
        // The blur follows "Effects" every frame, without a new application.
        rig.prefs().SetInt(prefkeys::kEffects, c.effects == 1 ? 0 : 1);
        // Effects has just been flipped, say from 1 to 0. The blur must be off after this frame,
        // while the flare keeps the state of the first application.
        rig.engine.RunFrame(kFrame);
        if (c.withBlur) {
            EXPECT_EQ(rig.blur->active, c.effects != 1);
        }
        EXPECT_EQ(rig.flare->activeSelf(), c.effects == 1);
    }
}

TEST(GraphicsSettings, AFeatureOfAnotherKindIsNoBlur) {
    GraphicsRig rig;
    // The kind is changed before Start, so the shell sees an outline when it looks at the feature.
    // With Effects at 0 a blur would be switched off; this feature staying active shows that it is
    // left alone.
    rig.blur->kind = "Outline";
    rig.prefs().SetInt(prefkeys::kEffects, 0);
    rig.Start();
    EXPECT_FALSE(rig.shell->blitFeature);
    EXPECT_TRUE(rig.blur->active);
}

TEST(GraphicsSettings, GivingPermissionAgainAppliesTheChangedSettingsAtTheNextRender) {
    GraphicsRig rig;
    rig.Start();
    EXPECT_EQ(rig.camera->antialiasing, AA::None);
    // Both prefs change after the first application has been used up, so the next frame must still
    // show None and quality level 0.
    rig.prefs().SetFloat(prefkeys::kAntialising, 1.f);
    rig.prefs().SetInt(prefkeys::kPosteffects, 0);
    rig.engine.RunFrame(kFrame);
    EXPECT_EQ(rig.camera->antialiasing, AA::None);
    EXPECT_EQ(rig.render().qualityLevel, 0);
    // This reopens the application. The following frame then reads stored 1 as Fxaa and
    // Posteffects 0 as quality level 1.
    ASSERT_TRUE(rig.shell->Call("givePermisionToChange", false));
    rig.engine.RunFrame(kFrame);
    EXPECT_EQ(rig.camera->antialiasing, AA::Fxaa);
    EXPECT_EQ(rig.render().qualityLevel, 1);
}

struct FrameRateCase {
    int stored;
    int target;
    double step;
};

TEST(GraphicsSettings, TheStoredFrameRateSetsTheTargetAndThePhysicsStepAtStart) {
    // Stored 30 and 60 give targets one higher, 31 and 61, while 0 and 120 are passed on as they
    // are. Only 30 changes the physics step, from 0.02 to 0.032.
    for (const FrameRateCase& c : {FrameRateCase{0, 0, 0.02}, FrameRateCase{30, 31, 0.032}, FrameRateCase{60, 61, 0.02},
                                   FrameRateCase{120, 120, 0.02}}) {
        GraphicsRig rig;
        rig.engine.SetFixedDeltaTime(0.02);
        rig.prefs().SetInt(prefkeys::kFramerate, c.stored);
        // Runs without a shell, before the first frame. The step is checked here and again after
        // Start, so creating the shell must not alter it.
        AppSettings::ApplyStoredPhysicsStep(rig.engine);
        EXPECT_DOUBLE_EQ(rig.engine.time().fixedDeltaTime, c.step) << c.stored;
        rig.Start();
        EXPECT_EQ(rig.render().targetFrameRate, c.target) << c.stored;
        EXPECT_EQ(rig.render().maxQueuedFrames, 2);
        EXPECT_DOUBLE_EQ(rig.engine.time().fixedDeltaTime, c.step) << c.stored;
    }
}

TEST(GraphicsSettings, TheSliderStoresItsLevelAndSetsTheCameraAndOpensAtTheStoredLevelSilently) {
    GraphicsRig rig;
    // The slider holds whole numbers, so a stored 2.4 must open at 2.
    rig.prefs().SetFloat(prefkeys::kAntialising, 2.4f);
    int fired = 0;
    // Attached before Start, so a notification sent while the slider is being set to its opening
    // level would be counted.
    rig.slider->onValueChanged.AddListener([&](float) { ++fired; });
    rig.Start();
    EXPECT_FLOAT_EQ(rig.slider->value(), 2.f);
    EXPECT_EQ(fired, 0);
    // Indexed by slider level. Levels 0 and 1 share Low and are told apart by the mode, None
    // against Fxaa.
    const AAQ qualities[] = {AAQ::Low, AAQ::Low, AAQ::Medium, AAQ::High};
    // The order ends on 2 on purpose: the check after the loop expects Medium to be the stored
    // level.
    for (int level : {3, 0, 1, 2}) {
        rig.slider->SetValueWithoutNotify(static_cast<float>(level));
        // The value was set without notifying, so this direct call is what stores the level and
        // updates the camera.
        rig.shell->AntialisingValueChangeCheck();
        EXPECT_FLOAT_EQ(rig.prefs().GetFloat(prefkeys::kAntialising), static_cast<float>(level));
        EXPECT_EQ(rig.camera->antialiasing, level == 0 ? AA::None : AA::Fxaa) << level;
        EXPECT_EQ(rig.camera->antialiasingQuality, qualities[level]) << level;
    }
    // Medium stays through the next one-time application (its integer part is 2).
    rig.shell->givePermisionToChange(false);
    rig.engine.RunFrame(kFrame);
    EXPECT_EQ(rig.camera->antialiasingQuality, AAQ::Medium);
}

TEST(GraphicsSettings, WithNothingChangedTheRenderStepChangesNoSetting) {
    GraphicsRig rig;
    rig.Start();
    // A copy, not a reference; otherwise the settings would be compared with themselves after the
    // second frame.
    const RenderPipelineSettings before = rig.render();
    rig.engine.RunFrame(kFrame);
    EXPECT_EQ(rig.render().shadowMapSize, before.shadowMapSize);
    EXPECT_FLOAT_EQ(rig.render().renderScale, before.renderScale);
}

} // namespace
} // namespace tv
