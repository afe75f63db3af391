/*
 * Opens the window, gives the engine a renderer and drives the windowed loop. The calls go in the
 * order OpenWindow, AddModules, Run, since Run looks the renderer up in the engine and gives up
 * with code 1 when it is not there. Each pass through the loop polls events, runs one engine
 * frame, finishes the picture and then waits. A reason to quit found after the engine frame still
 * lets that frame be finished, so a requested screenshot gets its picture.
 */
#include "app/DesktopRun.h"

#include <memory>

#include "platform/input/Input.h"
#include "platform/input/desktop/SdlInputBackend.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "app/QuitSignals.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/desktop/DesktopRenderer.h"
#include "platform/render/desktop/DesktopWindow.h"
#include "platform/render/desktop/FramePacer.h"
#include "platform/ui/desktop/UiRenderer.h"

namespace tv {

namespace {

// Built from local time to the second, so two shots within one second get the same name. A
// four-digit year makes 27 characters plus the terminator, well inside the buffer.
std::string TimestampedScreenshotName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "torvane-%Y%m%d-%H%M%S.png", &local);
    return buf;
}

/// Running sums for --frame-stats.
struct StatsSum {
    int frames = 0;
    double frame = 0, shadow = 0, main = 0, post = 0, ui = 0;
    double triangles = 0, drawCalls = 0;
    void Add(const RenderStats& s) {
        ++frames;
        frame += s.frameMilliseconds;
        // A negative pass time counts as zero but its frame still counts in the divisor: readings
        // of -1 and 4 ms average to 2.
        shadow += std::max(0.0, s.shadowPassMilliseconds);
        main += std::max(0.0, s.mainPassMilliseconds);
        post += std::max(0.0, s.postPassMilliseconds);
        ui += std::max(0.0, s.uiPassMilliseconds);
        triangles += static_cast<double>(s.triangles);
        drawCalls += s.drawCalls;
    }
    void Print() const {
        // Avoids dividing by zero when the run ended before any frame was added, which is so for
        // runs of 30 frames or fewer.
        if (frames == 0) return;
        const double n = frames;
        std::printf("frames=%d frame_ms=%.3f gpu_shadow_ms=%.3f gpu_main_ms=%.3f gpu_post_ms=%.3f gpu_ui_ms=%.3f "
                    "draw_calls=%.0f triangles=%.0f\n",
                    frames, frame / n, shadow / n, main / n, post / n, ui / n, drawCalls / n, triangles / n);
        std::fflush(stdout);
    }
};

} // namespace

std::unique_ptr<DesktopWindow> DesktopRun::OpenWindow(const DesktopOptions& options) {
    WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen;
    config.vsync = !options.noVsync;
    return DesktopWindow::Open(config);
}

bool DesktopRun::AddModules(Engine& engine, DesktopWindow& window, const DesktopOptions& options) {
    auto renderer = DesktopRenderer::Create(window);
    if (!renderer) return false;
    // Starting from the renderer's own settings keeps the values that no flag covers.
    RenderPipelineSettings s = renderer->settings();
    s.renderScale = options.renderScale;
    s.shadowMapSize = options.shadowMapSize;
    s.msaa = options.msaa;
    s.vsync = !options.noVsync;
    s.targetFrameRate = options.targetFrameRate;
    renderer->Apply(s);
    // Apply above took all the option values, defaults included; the pins carry only those that
    // were typed.
    renderer->Pin(options.Pins());
    renderer->overlayVisible = options.overlay;
    renderer->SetSynchronousPassTiming(options.frameStats);
    // The UI is drawn last, over every camera, at the window's own resolution.
    if (std::shared_ptr<UiRenderer> ui = UiRenderer::Create())
        renderer->AddScreenPass([ui](Engine& e, int w, int h) { ui->Draw(e, w, h); });
    // Ownership moves to the engine and `renderer` is null from here on, so all set-up through it
    // has to come before this line.
    engine.AddModule(std::move(renderer));
    return true;
}

int DesktopRun::Run(Engine& engine, DesktopWindow& window, const DesktopOptions& options) {
    auto* renderer = engine.GetModule<DesktopRenderer>();
    if (!renderer) {
        Log::error("desktop run: no renderer was added to the engine");
        return 1;
    }
    // The listener holds a plain pointer to a renderer the engine owns. The window outlives the
    // engine, so its events must not be polled once the engine is gone.
    window.AddEventListener([renderer](const SDL_Event& e) {
        // Skipping key repeats makes a held F3 toggle the overlay once instead of flickering it.
        if (e.type != SDL_KEYDOWN || e.key.repeat) return;
        if (e.key.keysym.sym == SDLK_F3) renderer->overlayVisible = !renderer->overlayVisible;
        if (e.key.keysym.sym == SDLK_F12) renderer->RequestScreenshot(TimestampedScreenshotName());
    });

    // Devices feed the engine's input module at frame step 1, before any game code reads it.
    auto input = std::make_shared<SdlInputBackend>(window.handle());
    // The backend is shared by this listener, which feeds it events, and the frame source below,
    // which passes them on to Input; whichever lives longer keeps it alive.
    window.AddEventListener([input](const SDL_Event& e) { input->HandleEvent(e); });
    Input::Of(engine).SetFrameSource([input](Input& in) { input->BeginFrame(in); });

    using Clock = std::chrono::steady_clock;
    FramePacer pacer;
    StatsSum sum;
    auto last = Clock::now();
    // The screenshot and quit-after times count from here, not from zero engine time.
    const double start = engine.time().unscaledTime;
    bool screenshotDue = !options.screenshot.empty();
    bool running = true;
    while (running) {
        running = window.PollEvents();
        const auto now = Clock::now();
        // Measured from the top of one pass to the top of the next, so it includes the pacing wait
        // of the pass before. The first value is close to zero.
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;

        // Set on each pass so that a resized window is known before the engine frame runs.
        Input::Of(engine).SetScreenSize(window.drawableWidth(), window.drawableHeight());
        renderer->BeginFrame();
        engine.RunFrame(dt);
        const double elapsed = engine.time().unscaledTime - start;
        bool quit = false;
        // The request has to come before FinishFrame, and the failure count is read after it.
        // Clearing the flag keeps this to one request.
        if (screenshotDue && elapsed >= options.screenshotAt) {
            renderer->RequestScreenshot(options.screenshot);
            screenshotDue = false;
            quit = true;
        }
        if (options.quitAfter > 0.0 && elapsed >= options.quitAfter) quit = true;
        if (engine.quitRequested() || QuitSignals::Requested()) quit = true;
        renderer->stats().frameMilliseconds = dt * 1000.0;
        renderer->FinishFrame(engine);
        // The first frames build GPU buffers and warm caches; keep them out of the averages.
        if (options.frameStats && engine.time().frameCount > 30) sum.Add(renderer->stats());
        // The --screenshot run exists for its picture: one that could not be written fails the run.
        if (quit && renderer->failedScreenshots() > 0 && !options.screenshot.empty()) engine.RequestQuit(1);
        if (quit) running = false;

        // Read again on each pass, so a changed setting takes effect at the next wait. A target of
        // 30 paces to 30; 0 on a 144 Hz display paces to 144.
        const int target = renderer->settings().targetFrameRate;
        pacer.Wait(target > 0 ? target : window.displayRefreshRate());
    }
    if (options.frameStats) sum.Print();
    return engine.exitCode();
}

} // namespace tv
