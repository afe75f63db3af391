#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>

namespace tv {

namespace {
// CLI11's own range checks print the whole double range; say plainly what is wanted.
CLI::Validator NumberAtLeast(double min, bool strict) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            if (text.empty() || end == text.c_str() || *end != '\0' || !std::isfinite(v))
                return "'" + text + "' is not a number";
            if (strict ? v <= min : v < min)
                return "'" + text + "' must be " + (strict ? "greater than " : "at least ") + CLI::detail::to_string(min);
            return {};
        },
        strict ? "NUMBER > 0" : "NUMBER >= 0");
}
} // namespace

void AppOptions::Register(CLI::App& app) {
    app.add_flag("--headless", headless, "Run without a window or sound (unless --record-audio), as fast as possible");
    app.add_option("--scene", scene, "First scene: build index or name (0 splash, Menu = 1 garage, FreeRide = 2 city free ride, CarChoose = 3, GAME = 4 city race, ProvingGround = 7 test track, Demo = 6 platform demo)")->capture_default_str();
    app.add_option("--seconds", seconds, "Headless: simulated seconds to run (0 = until the scene ends the run)")
        ->check(NumberAtLeast(0.0, false))
        ->each([this](const std::string&) { secondsGiven = true; })
        ->capture_default_str();
    app.add_option("--frame-time", frameTime, "Headless: fixed frame time in seconds")
        ->check(NumberAtLeast(0.0, true))
        ->capture_default_str();
    app.add_option("--seed", seed, "Seed of the simulation's random numbers")->capture_default_str();
    app.add_option("--data-dir", dataDir, "Folder of the stored preferences (default: $XDG_DATA_HOME/torvane)");
    app.add_flag("--quiet", quiet, "Do not echo log lines to stderr");
}

} // namespace tv
