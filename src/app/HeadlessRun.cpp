#include "app/HeadlessRun.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/QuitSignals.h"
#include "platform/core/Engine.h"
#include "platform/net/engine/RoomSession.h"

#include <thread>

namespace tv {

int HeadlessRun::Run(Engine& engine, const AppOptions& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    const std::int64_t frames0 = engine.time().frameCount;
    const std::int64_t steps0 = engine.time().fixedStepCount;
    const double sim0 = engine.time().unscaledTime;
    // A run with --seconds 0 goes on until the scene ends it (a finished race with --results).
    const auto frames = static_cast<std::int64_t>(std::llround(options.seconds / options.frameTime));
    // Ctrl+C ends the run after its frame, with the summary, as the scene ending it does.
    // Peers and the rooms server live on real time: while a room link is live the frames are
    // paced to the wall clock, so game time never runs ahead of it (it may fall behind).
    const RoomSession* session = engine.GetModule<RoomSession>();
    auto due = std::chrono::steady_clock::now();
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options.frameTime));
    for (std::int64_t i = 0; (frames == 0 || i < frames) && !engine.quitRequested() && !QuitSignals::Requested(); ++i) {
        if (session && session->IsLive()) {
            due += frame;
            const auto now = std::chrono::steady_clock::now();
            if (due > now) std::this_thread::sleep_until(due);
            else if (now - due > 4 * frame) due = now; // behind: do not rush to catch up
        } else {
            due = std::chrono::steady_clock::now();
        }
        engine.RunFrame(options.frameTime);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("frames=%lld physics_steps=%lld sim_seconds=%.3f wall_seconds=%.3f\n",
                static_cast<long long>(engine.time().frameCount - frames0),
                static_cast<long long>(engine.time().fixedStepCount - steps0),
                engine.time().unscaledTime - sim0, wall);
    std::fflush(stdout);
    return engine.exitCode();
}

} // namespace tv
