#include "app/HeadlessRun.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/QuitSignals.h"
#include "platform/core/Engine.h"

namespace tv {

int HeadlessRun::Run(Engine& engine, const AppOptions& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    const std::int64_t frames0 = engine.time().frameCount;
    const std::int64_t steps0 = engine.time().fixedStepCount;
    const double sim0 = engine.time().unscaledTime;
    // A run with --seconds 0 goes on until the scene ends it (a finished race with --results).
    const auto frames = static_cast<std::int64_t>(std::llround(options.seconds / options.frameTime));
    // Ctrl+C ends the run after its frame, with the summary, as the scene ending it does.
    for (std::int64_t i = 0; (frames == 0 || i < frames) && !engine.quitRequested() && !QuitSignals::Requested(); ++i)
        engine.RunFrame(options.frameTime);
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
