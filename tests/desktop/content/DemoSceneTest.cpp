/*
 * Checks the demo scene from its catalog entry, through its button and slider, to whole runs of
 * the simulation. The first three tests drive a bare Engine and call the UI directly. The last two
 * also need an OpenGL window and are skipped where none can be opened. In those, the modules join
 * the engine before the scene is built, and each frame goes through BeginFrame, RunFrame and
 * FinishFrame in that order. The long test compares the final object poses of a run without a
 * window and a run with one.
 */
#include "content/DemoScene.h"

#include <gtest/gtest.h>

#include "content/SceneCatalog.h"
#include "desktop/OffscreenWindow.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/desktop/OpenAlAudio.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/desktop/SdlInputBackend.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/desktop/DesktopRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UiPointerRouter.h"
#include "platform/ui/desktop/UiRenderer.h"

namespace tv {
namespace {

// Holds copies rather than references, so a pose can still be read after the engine it came from
// is gone.
struct Pose {
    std::string name;
    Vector3 position;
    Quaternion rotation;
};

// The result follows the order of engine.objects(), so two runs can be compared index by index
// only if both list the same objects in the same order.
std::vector<Pose> Poses(const Engine& engine) {
    std::vector<Pose> out;
    for (const auto& go : engine.objects())
        out.push_back({go->name, go->transform().position(), go->transform().rotation()});
    return out;
}

constexpr int kFrames = 150;  // 2.5 s: the crate has fallen and settled on the red box

TEST(DemoScene, IsRegisteredAsBuildIndexSixNamedDemo) {
    Engine engine;
    SceneCatalog::RegisterAll(engine);
    const SceneEntry* entry = engine.sceneRegistry().Find(DemoScene::kBuildIndex);
    // The assert ends the test here when the lookup fails, so the next line never dereferences a
    // null entry.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Demo");
    ASSERT_TRUE(engine.LoadScene("Demo"));
    EXPECT_TRUE(engine.Find("Main Camera"));
    EXPECT_TRUE(engine.Find("Red Box"));
    EXPECT_TRUE(engine.FindObjectOfType<EventSystem>());
}

TEST(DemoScene, ButtonClickPlaysTheBeepAndShowsAToast) {
    Engine engine;
    engine.AddModule(std::make_unique<UiPointerRouter>());
    DemoScene::Build(engine);
    engine.RunFrame(1.0 / 60.0);
    const auto button = engine.Find("Canvas/Panel/Button")->GetComponent<Button>();
    ASSERT_TRUE(button);
    const Vector2 centre = button->GetComponent<RectTransform>()->GetWorldRect().center();
    auto events = engine.FindObjectOfType<EventSystem>();
    // Press and release at one point with the same pointer id make a click. No frame runs before
    // the checks below, so the sound and the toast must start within these two calls.
    events->PointerDown(0, centre);
    events->PointerUp(0, centre);
    EXPECT_TRUE(button->GetComponent<AudioSource>()->isPlaying());
    const auto toast = engine.FindObjectOfType<Toast>();
    EXPECT_TRUE(toast->isShowing());
    // The toast text carries the volume at the moment of the click, here the scene's starting
    // value, with two decimals.
    EXPECT_EQ(toast->currentText(), "Beep! at volume 0.75");
}

TEST(DemoScene, SliderSetsTheVolumeAndItsText) {
    Engine engine;
    DemoScene::Build(engine);
    // No frame runs in this test, so the label and the audio source must both be updated inside
    // SetValue itself.
    engine.Find("Canvas/Panel/Slider")->GetComponent<Slider>()->SetValue(0.4f);
    EXPECT_EQ(engine.Find("Canvas/Panel/Value")->GetComponent<Text>()->text, "Volume 0.40");
    EXPECT_FLOAT_EQ(engine.Find("Canvas/Panel/Button")->GetComponent<AudioSource>()->volume, 0.4f);
}

TEST(DemoScene, HeadlessAndWindowedRunsGiveTheSameSimulation) {
    Engine headless;
    headless.AddModule(std::make_unique<RenderPipeline>());
    headless.AddModule(std::make_unique<UiPointerRouter>());
    DemoScene::Build(headless);
    // Both runs take 150 equal steps of 1/60 s. With the same steps on both sides the poses can be
    // compared exactly, without a tolerance.
    for (int i = 0; i < kFrames; ++i) headless.RunFrame(1.0 / 60.0);

    auto window = desktoptest::OpenWindow(640, 360);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    std::vector<Pose> drawn;
    {
        // The inner block ends the windowed engine, and the renderer it owns, while the window is
        // still open.
        Engine windowed;
        auto r = DesktopRenderer::Create(*window);
        ASSERT_TRUE(r);
        std::shared_ptr<UiRenderer> ui = UiRenderer::Create();
        ASSERT_TRUE(ui);
        // The lambda holds its own shared pointer, so the UI renderer lives as long as the screen
        // pass that calls it.
        r->AddScreenPass([ui](Engine& e, int w, int h) { ui->Draw(e, w, h); });
        // Taken before the move below empties r. The engine owns the renderer from then on, so
        // this pointer is good only while the engine lives.
        DesktopRenderer* renderer = r.get();
        windowed.AddModule(std::move(r));
        windowed.AddModule(OpenAlAudio::Create());
        windowed.AddModule(std::make_unique<UiPointerRouter>());
        DemoScene::Build(windowed);
        for (int i = 0; i < kFrames; ++i) {
            renderer->BeginFrame();
            windowed.RunFrame(1.0 / 60.0);
            renderer->FinishFrame(windowed);
        }
        // Proves that the windowed run really drew something; otherwise the comparison would say
        // nothing about rendering.
        EXPECT_GT(renderer->stats().triangles, 0);
        // The poses must be copied out before the block ends and the engine goes with it.
        drawn = Poses(windowed);
    }
    const std::vector<Pose> simulated = Poses(headless);
    // Equal sizes are asserted first because the loop uses one index for both lists.
    ASSERT_EQ(drawn.size(), simulated.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].name, simulated[i].name);
        EXPECT_EQ(drawn[i].position, simulated[i].position) << drawn[i].name;
        EXPECT_EQ(drawn[i].rotation, simulated[i].rotation) << drawn[i].name;
    }
    // The crate fell: the run did simulate something.
    const auto crate = std::find_if(simulated.begin(), simulated.end(), [](const Pose& p) { return p.name == "Falling Crate"; });
    ASSERT_NE(crate, simulated.end());
    EXPECT_LT(crate->position.y, 3.f);
}

TEST(DemoScene, MouseClickInTheWindowPlaysTheButtonsSound) {
    auto window = desktoptest::OpenWindow(640, 360);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    Engine engine;
    auto r = DesktopRenderer::Create(*window);
    ASSERT_TRUE(r);
    std::shared_ptr<UiRenderer> ui = UiRenderer::Create();
    ASSERT_TRUE(ui);
    r->AddScreenPass([ui](Engine& e, int w, int h) { ui->Draw(e, w, h); });
    DesktopRenderer* renderer = r.get();
    engine.AddModule(std::move(r));
    auto audio = OpenAlAudio::Create();
    OpenAlAudio* sound = audio.get();
    engine.AddModule(std::move(audio));
    engine.AddModule(std::make_unique<UiPointerRouter>());
    SdlInputBackend devices(window->handle());
    // The callback refers to devices, so frames may run only while that object is alive.
    Input::Of(engine).SetFrameSource([&devices](Input& in) { devices.BeginFrame(in); });
    DemoScene::Build(engine);
    const auto frame = [&] {
        renderer->BeginFrame();
        engine.RunFrame(1.0 / 60.0);
        renderer->FinishFrame(engine);
    };
    frame();  // the canvas takes the window's size

    const auto button = engine.Find("Canvas/Panel/Button")->GetComponent<Button>();
    const Vector2 centre = button->GetComponent<RectTransform>()->GetWorldRect().center();
    SDL_Event e{};
    e.button.x = static_cast<int>(centre.x);
    // With a 360-pixel-high drawable, a UI y of 100 becomes 360 - 1 - 100 = 259.
    e.button.y = window->drawableHeight() - 1 - static_cast<int>(centre.y);  // SDL counts rows from the top
    e.button.button = SDL_BUTTON_LEFT;
    // SDL_Event is a union whose members share the type field, so the release below only has to
    // change the type and keeps the position and button.
    e.type = SDL_MOUSEBUTTONDOWN;
    devices.HandleEvent(e);
    // Press and release get a frame each, so the pressed state between them can be seen.
    frame();
    EXPECT_TRUE(button->isPressed());
    e.type = SDL_MOUSEBUTTONUP;
    devices.HandleEvent(e);
    frame();

    const auto source = button->GetComponent<AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(engine.FindObjectOfType<Toast>()->isShowing());
    // Without a sound device only the scene's own state is checked; the voice exists to be checked
    // only when the output is open.
    if (sound->isOpen()) {
        const auto voice = sound->MainVoice(*source);
        ASSERT_TRUE(voice);
        EXPECT_TRUE(voice->playing);
        EXPECT_NEAR(voice->gain, 0.75f, 1e-4f);
    }
}

} // namespace
} // namespace tv
