// How long the front door keeps a player waiting, headless and in a window (offscreen GL).
//
//   build/bench/FrontDoorBench            # both modes
//   build/bench/FrontDoorBench headless   # one mode
//
// Engine time steps a fixed 1/60 s per frame, so every run plays the same frames; the wall
// clock measures what those frames cost. Figures, each the best of three runs:
//   start    process-level set-up (engine, clips, scenes) to the end of the splash's first frame
//   menu     from the frame the splash starts the menu's background load to the end of the
//            menu's first frame (the fixed 3 s after the tap are not counted)
//   race     menu -> loading screen -> race: from the loading screen's load start (after its
//            fixed 1.5 s) to the end of the race's first frame
//   back     race -> loading screen -> menu, the same way
// and, per load, the longest single frame inside it. Goals: start under 1 s, each load under
// 1 s past its wait, no frame over 100 ms during a background load.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "content/SceneCatalog.h"
#include "platform/audio/AudioClipBank.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/desktop/DesktopRenderer.h"
#include "platform/render/desktop/DesktopWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/desktop/UiRenderer.h"
#include "shell/SceneFlow.h"
#include "startup/SceneLoader.h"
#include "startup/SplashScreen.h"

namespace {

using namespace tv;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double start = 0, menu = 0, race = 0, back = 0;
    double menuFrame = 0, raceFrame = 0, backFrame = 0;
};

struct Run {
    std::unique_ptr<DesktopWindow> window;
    DesktopRenderer* renderer = nullptr;
    std::unique_ptr<Engine> engine;

    void Frame() {
        if (renderer) renderer->BeginFrame();
        engine->RunFrame(1.0 / 60.0);
        if (renderer) renderer->FinishFrame(*engine);
    }
    /// Frames until `done`; returns the wall time and sets the longest frame.
    double Until(const std::function<bool()>& done, double& longest, int limit = 6000) {
        const auto t0 = Clock::now();
        longest = 0;
        for (int i = 0; i < limit && !done(); ++i) {
            const auto f0 = Clock::now();
            Frame();
            longest = std::max(longest, Ms(Clock::now() - f0));
        }
        return Ms(Clock::now() - t0);
    }
    void Press(const char* path) {
        GameObject* go = engine->Find(path);
        if (auto b = go ? go->GetComponent<Button>() : nullptr) b->Click();
    }
};

bool Once(bool windowed, Figures& f) {
    Run r;
    const auto t0 = Clock::now();
    if (windowed) {
        WindowConfig config;
        config.vsync = false;
        config.title = "Torvane FrontDoorBench";
        r.window = DesktopWindow::Open(config);
        if (!r.window) return false;
    }
    r.engine = std::make_unique<Engine>();
    Engine& e = *r.engine;
    if (windowed) {
        auto renderer = DesktopRenderer::Create(*r.window);
        if (!renderer) return false;
        r.renderer = renderer.get();
        if (std::shared_ptr<UiRenderer> ui = UiRenderer::Create())
            renderer->AddScreenPass([ui](Engine& en, int w, int h) { ui->Draw(en, w, h); });
        e.AddModule(std::move(renderer));
    } else {
        e.AddModule(std::make_unique<RenderPipeline>());
    }
    auto clips = std::make_unique<AudioClipBank>();
    ClipSynth::AddAll(*clips);
    e.AddModule(std::move(clips));
    SceneCatalog::RegisterAll(e);
    e.LoadScene(0);
    r.Frame();
    f.start = Ms(Clock::now() - t0);

    // Two taps, then frames until the load starts, then until the menu has run a frame.
    r.Press("Canvas/TapTarget");
    r.Press("Canvas/TapTarget");
    double ignored = 0;
    auto splashLoading = [&] {
        auto s = e.FindObjectOfType<SplashScreen>();
        return s && s->loadingOp;
    };
    r.Until(splashLoading, ignored);
    bool menuFramed = false;
    f.menu = r.Until([&] {
        if (e.activeScene().name != "Menu") return false;
        if (menuFramed) return true;
        menuFramed = true;
        return false;
    }, f.menuFrame);

    auto through = [&](int index, const char* target, double& longest) {
        // What the shell's navigation does, then to the loading screen's own load start...
        SceneFlow::LoadThroughLoadingScene(e, index);
        r.Frame();
        r.Until([&] {
            auto l = e.FindObjectOfType<SceneLoader>();
            return l && l->loadingOp;
        }, ignored);
        // ...and from there to the target's first frame.
        bool framed = false;
        return r.Until([&] {
            if (e.activeScene().name != target) return false;
            if (framed) return true;
            framed = true;
            return false;
        }, longest);
    };
    f.race = through(4, "GAME", f.raceFrame);
    f.back = through(1, "Menu", f.backFrame);
    return true;
}

void Report(const char* mode, bool windowed) {
    Figures best;
    best.start = best.menu = best.race = best.back = 1e9;
    for (int i = 0; i < 3; ++i) {
        Figures f;
        if (!Once(windowed, f)) {
            std::printf("%-9s no window (try SDL_VIDEODRIVER=offscreen)\n", mode);
            return;
        }
        best.start = std::min(best.start, f.start);
        best.menu = std::min(best.menu, f.menu);
        best.race = std::min(best.race, f.race);
        best.back = std::min(best.back, f.back);
        best.menuFrame = std::max(best.menuFrame, f.menuFrame);
        best.raceFrame = std::max(best.raceFrame, f.raceFrame);
        best.backFrame = std::max(best.backFrame, f.backFrame);
    }
    std::printf("%-9s start %8.1f ms | menu %7.1f ms (longest frame %6.1f) | race %7.1f ms (%6.1f) | back %7.1f ms (%6.1f)\n",
                mode, best.start, best.menu, best.menuFrame, best.race, best.raceFrame, best.back, best.backFrame);
}

} // namespace

int main(int argc, char** argv) {
    Log::setEchoToStderr(false);
    const bool headless = argc < 2 || std::strcmp(argv[1], "headless") == 0;
    const bool windowed = argc < 2 || std::strcmp(argv[1], "windowed") == 0;
    std::printf("FrontDoorBench: best of 3; longest frame is the worst of the 3 (ms)\n");
    if (headless) Report("headless", false);
    if (windowed) Report("windowed", true);
    return 0;
}
