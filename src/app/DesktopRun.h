#pragma once

#include <memory>

#include "app/AppOptions.h"
#include "app/DesktopOptions.h"

namespace tv {

class DesktopWindow;
class Engine;

/// The windowed main loop: read events, run one engine frame with the real frame time,
/// finish and show the frame, pace. Closing the window, Ctrl+C or SIGTERM ends the loop.
class DesktopRun {
public:
    /// Opens the window; null when there is no display or no GL 3.3 (the reason is logged).
    /// The window must outlive the engine, which holds the GL objects.
    static std::unique_ptr<DesktopWindow> OpenWindow(const DesktopOptions& options);
    /// Adds the desktop renderer with the UI drawn over it (AudioOptions adds the sound
    /// output); false when the renderer's shaders do not build.
    static bool AddModules(Engine& engine, DesktopWindow& window, const DesktopOptions& options);
    /// Runs until the window closes (or the screenshot / quit-after time); returns the exit code.
    static int Run(Engine& engine, DesktopWindow& window, const DesktopOptions& options);
};

} // namespace tv
