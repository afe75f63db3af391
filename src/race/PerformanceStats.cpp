/*
 * Counts updates while a game-time countdown runs, then writes the count to the text and starts
 * another second.
 */
#include "race/PerformanceStats.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "platform/ui/Text.h"

namespace tv {

TV_DEFINE_COMPONENT(PerformanceStats)

void PerformanceStats::Reflect(TypeBuilder<PerformanceStats>& b) {
    b.Field("fpsText", &PerformanceStats::fpsText)
        .Field("fpsUpdateTime", &PerformanceStats::fpsUpdateTime)
        .Method("Restart", &PerformanceStats::Restart);
}

void PerformanceStats::Update() {
    fpsUpdateTime = std::max(fpsUpdateTime - static_cast<float>(time().deltaTime), 0.f);
    // The clamp to 0 above makes this exact float comparison work.
    if (fpsUpdateTime == 0.f) {
        if (Text* t = fpsText.get()) t->SetText("FPS: " + std::to_string(frames));
        fpsUpdateTime = 1.f;
        frames = 0;
    } else {
        ++frames;
    }
}

void PerformanceStats::Restart() {
    const std::string name = engine().activeScene().name;
    // The time scale belongs to the engine, so a restart from a paused state would otherwise begin
    // frozen.
    engine().SetTimeScale(1.0);
    engine().LoadScene(name);
}

} // namespace tv
