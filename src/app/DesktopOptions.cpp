/*
 * Binds the flags of windowed runs to the fields of DesktopOptions and notes which graphics flags
 * were really typed. CLI11 writes parsed values straight into those fields, so the object must
 * stay at one address from Register until parsing is over. Pins picks out the typed graphics
 * values afterwards and means nothing before that.
 */
#include "app/DesktopOptions.h"

#include <CLI/CLI.hpp>

namespace tv {

void DesktopOptions::Register(CLI::App& app) {
    app.add_option("--width", width, "Window width in pixels")->check(CLI::Range(64, 16384))->capture_default_str();
    app.add_option("--height", height, "Window height in pixels")->check(CLI::Range(64, 16384))->capture_default_str();
    app.add_flag("--fullscreen", fullscreen, "Fill the screen instead of opening a window");
    app.add_option("--screenshot", screenshot, "Write the window to this PNG file after --screenshot-at seconds, then quit");
    app.add_option("--screenshot-at", screenshotAt, "Seconds after start for --screenshot")
        ->check(CLI::Range(0.0, 1e6))
        ->capture_default_str();
    // The each callback runs only for a value given on the command line. That tells a typed
    // `--render-scale 1` from the equal default: the first is pinned, the second is not.
    app.add_option("--render-scale", renderScale, "Scene resolution relative to the window (0.25-2)")
        ->check(CLI::Range(0.25, 2.0))
        ->capture_default_str()
        ->each([this](const std::string&) { pinned.renderScale = true; });
    app.add_option("--shadow-map", shadowMapSize, "Shadow map size: 0 (off), 512, 1024 or 2048; holds over the stored setting")
        ->check(CLI::IsMember({0, 512, 1024, 2048}))
        ->capture_default_str()
        ->each([this](const std::string&) { pinned.shadowMapSize = true; });
    app.add_option("--msaa", msaa, "Multisampling: 1, 2 or 4")
        ->check(CLI::IsMember({1, 2, 4}))
        ->capture_default_str()
        ->each([this](const std::string&) { pinned.msaa = true; });
    app.add_flag("--no-vsync", noVsync, "Do not wait for the display's refresh");
    app.add_option("--target-fps", targetFrameRate, "Frames per second to pace to (0 = the display's rate)")
        ->check(CLI::Range(0, 1000))
        ->capture_default_str()
        ->each([this](const std::string&) { pinned.targetFrameRate = true; });
    app.add_option("--quit-after", quitAfter, "Windowed: quit after this many seconds (0 = when the window closes)")
        ->check(CLI::Range(0.0, 1e6));
    app.add_flag("--frame-stats", frameStats, "Windowed: time each pass exactly (waits for the GPU) and print the averages at the end");
    app.add_flag("--overlay", overlay, "Windowed: start with the debug overlay (F3) shown");
}

// Copies just the typed values; the rest stay as RenderPins sets them up. With `--msaa 4` alone,
// msaa becomes 4 and the other three are untouched, even though their option fields hold defaults.
RenderPins DesktopOptions::Pins() const {
    RenderPins pins;
    if (pinned.renderScale) pins.renderScale = renderScale;
    if (pinned.shadowMapSize) pins.shadowMapSize = shadowMapSize;
    if (pinned.targetFrameRate) pins.targetFrameRate = targetFrameRate;
    if (pinned.msaa) pins.msaa = msaa;
    return pins;
}

} // namespace tv
