#pragma once

#include "platform/core/EngineModule.h"
#include "vehicle/CountdownListener.h"

namespace tv {

/// Starts the shell's race clock when a car's countdown reaches "GO".
class RaceClockStart : public EngineModule, public CountdownListener {
public:
    /// Adds one to `engine` unless it has one.
    static void Install(Engine& engine);

    void OnCountdownGo(Engine& engine) override;
};

} // namespace tv
