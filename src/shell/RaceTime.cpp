/*
 * Packs the scene clock into one integer race time and gives access to the result shared through
 * the engine.
 */
#include "shell/RaceTime.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace tv {

int RaceTime::FromSceneClock(double secondsSinceLoad) {
    const double t = secondsSinceLoad - kCountdownSeconds;
    const int minutes = static_cast<int>(t / 60.0) * 60000;
    // At 70.25 s, t is 65.25, giving 60000 + 5000 + 25 = 65025.
    const int seconds = static_cast<int>(std::fmod(t, 60.0)) * 1000;
    const int hundredths = static_cast<int>(std::fmod(t * 1000.0, 1000.0) / 10.0);
    return minutes + seconds + hundredths;
}

RaceTime::Shared& RaceTime::finish(Engine& engine) { return engine.shared().Get<Shared>(); }

} // namespace tv
