/*
 * Checks pausing, resuming, photo mode and restarting by calling the click methods directly and
 * reading back the time scale, the visible UI, the active camera mode and the sound switches. Most
 * tests share a small hand-built scene that has already run one frame when the test body starts.
 * The clicks act on state held per engine (the time scale and the paused flag) as well as on the
 * objects wired into the selector, so the order of clicks within a test matters. The last two
 * tests load catalog scenes instead, to see that a load or a restart clears that state.
 */
#include "race/PauseSelector.h"

#include <gtest/gtest.h>

#include "content/SceneCatalog.h"
#include "controls/MenuCamera.h"
#include "controls/SmoothFollow.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "race/boostbar.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60.0;

AudioSource& Sound(Engine& e, const std::string& name) {
    return e.CreateGameObject(name).AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
}

/// The race screen's three UIs, the camera with both camera modes and a few sounds.
struct PauseRig {
    // Members are built in the order they are declared, so the engine has to stay first and the
    // camera has to come before the components added to it.
    Engine engine;
    GameObject& game = engine.CreateGameObject("Race UI");
    GameObject& pause = engine.CreateGameObject("Pause Menu");
    GameObject& photo = engine.CreateGameObject("Photo UI");
    GameObject& camera = engine.CreateGameObject("Main Camera");
    GameObject& charging = engine.CreateGameObject("BoostCharging");
    GameObject& active = engine.CreateGameObject("BoostActive");
    GameObject& gaugeObject = engine.CreateGameObject("BoostGauge");
    AudioSource& cameraSound = camera.AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
    AudioSource& engineSound = Sound(engine, "engine sound");
    // The two nitro sounds carry "NOS" at the start and at the end of the name, so a match on one
    // position only would fail the resume test.
    AudioSource& nitroSound = Sound(engine, "NOS loop");
    AudioSource& nitroBurst = Sound(engine, "burst NOS");
    boostbar& gauge = gaugeObject.AddComponent<boostbar>();
    SmoothFollow& follow = camera.AddComponent<SmoothFollow>();
    MenuCamera& orbit = camera.AddComponent<MenuCamera>();
    PauseSelector* selector = nullptr;

    PauseRig() {
        pause.SetActive(false);
        photo.SetActive(false);
        orbit.SetEnabled(false);
        // A non-zero start value lets a test see the delayed set-up bring the gauge back to 0.
        gauge._boostValue = 40.f;
        // Added last, when the objects its fields point to exist and the menu, the photo UI and
        // the orbit camera are already off.
        selector = &camera.AddComponent<PauseSelector>([&](PauseSelector& p) {
            p.canvasGame = &game;
            p.canvasPause = &pause;
            p.canvasPhoto = &photo;
            p.cam = &camera;
            p.boostCharging = &charging;
            p.boostActive = &active;
            p.boostSlider = &gaugeObject;
        });
        // The first frame has run before a test begins, but the nitro panels' set-up, due 0.01 s
        // later, is still waiting.
        engine.RunFrame(kFrame);
    }
};

TEST(PauseSelector, PausingStopsTimeShowsTheMenuAndMutesEverySoundButTheCameras) {
    PauseRig rig;
    rig.selector->pauseClick();
    EXPECT_TRUE(PauseSelector::isPaused(rig.engine));
    EXPECT_EQ(rig.engine.time().timeScale, 0.0);
    EXPECT_TRUE(rig.pause.activeSelf());
    EXPECT_FALSE(rig.game.activeSelf());
    EXPECT_TRUE(rig.cameraSound.enabled());
    EXPECT_FALSE(rig.engineSound.enabled());
    EXPECT_FALSE(rig.nitroSound.enabled());
    // The camera's own source is in the list as well, although it stays enabled: one on the
    // camera, one engine sound and two nitro sounds.
    EXPECT_EQ(rig.selector->allAudioSources.size(), 4u);
}

TEST(PauseSelector, ResumingBringsSoundsBackExceptTheNitroOnes) {
    PauseRig rig;
    rig.selector->pauseClick();
    rig.selector->resumeClick();
    EXPECT_FALSE(PauseSelector::isPaused(rig.engine));
    EXPECT_EQ(rig.engine.time().timeScale, 1.0);
    EXPECT_FALSE(rig.pause.activeSelf());
    EXPECT_TRUE(rig.game.activeSelf());
    EXPECT_TRUE(rig.engineSound.enabled());
    EXPECT_TRUE(rig.cameraSound.enabled());
    // Whether or not they were playing, and wherever "NOS" stands in the name.
    EXPECT_FALSE(rig.nitroSound.enabled());
    EXPECT_FALSE(rig.nitroBurst.enabled());
    // A second pause no longer finds them, so they stay off for the rest of the scene.
    rig.selector->pauseClick();
    rig.selector->resumeClick();
    EXPECT_FALSE(rig.nitroSound.enabled());
}

TEST(PauseSelector, AnEngineSoundSwitchedBackOnDuringThePausePlaysSilentUntilTheResume) {
    PauseRig rig;
    AudioListener& ears = rig.engine.CreateGameObject("Ears").AddComponent<AudioListener>();
    const auto tone = AudioClip::Create("tone", 1.0);
    // Both sources need a looping clip that is playing; otherwise a volume of zero would prove
    // nothing about the pause.
    for (AudioSource* s : {&rig.cameraSound, &rig.engineSound}) {
        s->clip = tone;
        s->loop = true;
        s->Play();
    }
    rig.selector->pauseClick();
    // What an engine with its ignition on does every frame.
    rig.engineSound.SetEnabled(true);
    rig.engineSound.Play();
    rig.engine.RunFrame(kFrame);
    // The engine source is enabled and playing again here, so its own switch can't be what keeps
    // it quiet. The paused listener does that, and the camera's sound is still heard in spite of
    // it.
    EXPECT_TRUE(ears.paused);
    EXPECT_EQ(rig.engineSound.effectiveVolume(), 0.f);
    EXPECT_GT(rig.cameraSound.effectiveVolume(), 0.f);
    rig.selector->resumeClick();
    EXPECT_FALSE(ears.paused);
    EXPECT_GT(rig.engineSound.effectiveVolume(), 0.f);
}

TEST(PauseSelector, ASoundCreatedDuringThePauseIsLeftAloneOnResume) {
    PauseRig rig;
    rig.selector->pauseClick();
    AudioSource& late = Sound(rig.engine, "late sound");
    // Switched off by hand after the pause, so a resume that enabled whatever sources it found in
    // the scene would be caught.
    late.SetEnabled(false);
    rig.selector->resumeClick();
    EXPECT_FALSE(late.enabled());
}

TEST(PauseSelector, ResumingWithoutAPauseEnablesNoSound) {
    PauseRig rig;
    // No pause has collected any sounds, so the resume has nothing to bring back and must leave
    // this one off.
    rig.engineSound.SetEnabled(false);
    rig.selector->resumeClick();
    EXPECT_FALSE(rig.engineSound.enabled());
}

TEST(PauseSelector, TimeScaleAndCameraFollowEachState) {
    PauseRig rig;
    struct Step {
        void (PauseSelector::*action)();
        double timeScale;
        bool pauseShown, photoShown, orbiting;
    };
    // The steps run in sequence on one rig, each from the state the previous one left. Photo mode
    // uses 0.0001 rather than 0, so game time creeps on instead of stopping.
    const Step steps[] = {
        {&PauseSelector::pauseClick, 0.0, true, false, false},
        {&PauseSelector::photomodeClick, 0.0001, false, true, true},
        {&PauseSelector::photomodeBackClick, 0.0, true, false, false},
        {&PauseSelector::resumeClick, 1.0, false, false, false},
    };
    // No frame runs between a click and its checks, so each click has to apply its changes at
    // once. One of the two camera modes is on in each state, and the other is off.
    for (const Step& s : steps) {
        (rig.selector->*s.action)();
        EXPECT_EQ(rig.engine.time().timeScale, s.timeScale);
        EXPECT_EQ(rig.pause.activeSelf(), s.pauseShown);
        EXPECT_EQ(rig.photo.activeSelf(), s.photoShown);
        EXPECT_EQ(rig.orbit.enabled(), s.orbiting);
        EXPECT_EQ(rig.follow.enabled(), !s.orbiting);
    }
}

TEST(PauseSelector, PausingFromPhotoModeGoesBackToThePauseMenuAndKeepsTheSoundsMuted) {
    PauseRig rig;
    rig.selector->pauseClick();
    rig.selector->photomodeClick();
    // The engine sound is already off at this second pause. If the list were rebuilt here from
    // enabled sources only, the sound would drop out of it and stay off after the resume.
    rig.selector->pauseClick();
    EXPECT_EQ(rig.engine.time().timeScale, 0.0);
    EXPECT_TRUE(rig.pause.activeSelf());
    EXPECT_FALSE(rig.photo.activeSelf());
    EXPECT_TRUE(rig.follow.enabled());
    rig.selector->resumeClick();
    EXPECT_TRUE(rig.engineSound.enabled());
}

TEST(PauseSelector, ResumeAfterTheSlowFinishRunsAtFullSpeed) {
    PauseRig rig;
    rig.engine.SetTimeScale(0.75);
    rig.selector->pauseClick();
    rig.selector->resumeClick();
    // The resume sets full speed and does not restore the 0.75 that was in force before the pause.
    EXPECT_EQ(rig.engine.time().timeScale, 1.0);
}

TEST(PauseSelector, OnlyTheChargingPanelShowsUntilTheNitroIsReady) {
    PauseRig rig;
    EXPECT_TRUE(rig.active.activeSelf());  // set up 0.01 s after the first frame
    // A frame lasts about 0.0167 s, longer than the 0.01 s delay, so one more frame is enough for
    // the set-up.
    rig.engine.RunFrame(kFrame);
    EXPECT_FALSE(rig.active.activeSelf());
    EXPECT_TRUE(rig.charging.activeSelf());
    EXPECT_EQ(rig.gauge._boostValue, 0.f);
    rig.selector->startBoost();
    EXPECT_TRUE(rig.active.activeSelf());
    EXPECT_FALSE(rig.charging.activeSelf());
}

TEST(PauseSelector, TheNitroPanelsWaitWhileTheGameIsPaused) {
    PauseRig rig;
    rig.selector->pauseClick();
    // Thirty frames are half a second of real time, but the time scale is 0, so the 0.01 s delay
    // doesn't run out and the panel stays as the first frame left it.
    for (int i = 0; i < 30; ++i) rig.engine.RunFrame(kFrame);
    EXPECT_TRUE(rig.active.activeSelf());
}

TEST(PauseSelector, ALoadedSceneStartsUnpaused) {
    Engine engine;
    SceneCatalog::RegisterAll(engine);
    // Set before the load, because the flag belongs to the engine and not to a scene object; the
    // load has to clear it.
    PauseSelector::isPaused(engine) = true;
    engine.LoadScene(4);
    EXPECT_FALSE(PauseSelector::isPaused(engine));
}

TEST(PauseSelector, RestartFromThePauseMenuLoadsTheSceneAfreshWithTimeRunning) {
    Engine engine;
    SceneCatalog::RegisterAll(engine);
    engine.LoadScene("ProvingGround");
    for (int i = 0; i < 120; ++i) engine.RunFrame(kFrame);
    GameObject* camera = engine.Find("Main Camera");
    ASSERT_TRUE(camera);
    camera->GetComponent<PauseSelector>()->pauseClick();
    engine.RunFrame(kFrame);
    EXPECT_EQ(engine.time().timeScale, 0.0);
    engine.Find("Main Camera")->GetComponent<PauseSelector>()->restartClick();
    engine.RunFrame(kFrame);
    EXPECT_EQ(engine.activeScene().name, "ProvingGround");
    EXPECT_EQ(engine.time().timeScale, 1.0);
    EXPECT_FALSE(PauseSelector::isPaused(engine));
    // The scene had run for about 2 s before the pause, so a clock below 0.1 s shows it was really
    // loaded again and not just resumed.
    EXPECT_LT(engine.time().timeSinceLevelLoad, 0.1);
}

} // namespace
} // namespace tv
