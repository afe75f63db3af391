#pragma once

#include "app/AppOptions.h"

namespace tv {

class Engine;

/// Runs the engine with a fixed frame time, no window and no sound, then prints one
/// summary line: frames, physics steps, simulated seconds, wall seconds.
class HeadlessRun {
public:
    static int Run(Engine& engine, const AppOptions& options);
};

} // namespace tv
