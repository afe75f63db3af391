#pragma once

#include <string>

#include "platform/render/RenderPipeline.h"

namespace CLI {
class App;
}

namespace tv {

/// The command-line flags of windowed runs.
struct DesktopOptions {
    /// Window client size, pixels (>= 64).
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// PNG written after `screenshotAt` seconds of running; the program then quits.
    std::string screenshot;
    double screenshotAt = 1.0;
    /// Scene resolution relative to the window, 0.25..2.
    float renderScale = 1.f;
    /// 0 (off), 1024 or 2048.
    int shadowMapSize = 2048;
    /// 1, 2 or 4 samples.
    int msaa = 1;
    bool noVsync = false;
    /// Frames per second; 0 = the display's rate.
    int targetFrameRate = 0;
    /// Windowed: quit after this many seconds (0 = run until the window closes).
    double quitAfter = 0.0;
    /// Print the average frame and pass times when the program ends.
    bool frameStats = false;
    /// Start with the F3 overlay shown.
    bool overlay = false;
    /// Which of the graphics flags were given: those hold over the stored settings.
    struct Pinned {
        bool renderScale = false;
        bool shadowMapSize = false;
        bool targetFrameRate = false;
        bool msaa = false;
    } pinned;
    /// The values the given flags fix for the run.
    RenderPins Pins() const;

    void Register(CLI::App& app);
};

} // namespace tv
