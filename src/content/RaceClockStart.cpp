/*
 * Keeps one listener module on the engine that sets the shell's started flag at GO; repeated
 * installs add nothing.
 */
#include "content/RaceClockStart.h"

#include <memory>

#include "platform/core/Engine.h"
#include "shell/AppSettings.h"

namespace tv {

void RaceClockStart::Install(Engine& engine) {
    if (!engine.GetModule<RaceClockStart>()) engine.AddModule(std::make_unique<RaceClockStart>());
}

void RaceClockStart::OnCountdownGo(Engine& engine) { AppSettings::isStarted(engine) = true; }

} // namespace tv
