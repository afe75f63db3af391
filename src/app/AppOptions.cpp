#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>

#include "platform/core/TextExcerpt.h"

namespace tv {

namespace {
// CLI11's own range checks print the whole double range; say plainly what is wanted.
// `orZero`: 0 is allowed besides the range (a run without an end of its own).
CLI::Validator NumberIn(double min, double max, bool orZero) {
    const std::string range = CLI::detail::to_string(min) + " to " + CLI::detail::to_string(max);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            if (text.empty() || end == text.c_str() || *end != '\0' || !std::isfinite(v))
                return "'" + ShortenText(text) + "' is not a number";
            if (orZero && v == 0.0) return {};
            if (!(v >= min && v <= max))
                return "'" + ShortenText(text) + "' must be " + (orZero ? "0 or " : "") + "within " + range;
            return {};
        },
        (orZero ? "0 or " : "") + range);
}

// CLI11 reads "-1" into an unsigned value by wrapping it; only plain digits are a seed.
CLI::Validator WholeNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const bool digits = !text.empty() && text.size() <= 20 &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || (text.size() == 20 && text > "18446744073709551615"))
                return "'" + ShortenText(text) + "' must be a whole number from 0 to 18446744073709551615";
            return {};
        },
        "0 to 18446744073709551615");
}
} // namespace

void AppOptions::Register(CLI::App& app) {
    app.add_flag("--headless", headless, "Run without a window or sound (unless --record-audio), as fast as possible");
    app.add_option("--scene", scene, "First scene: build index or name (0 splash, Menu = 1 garage, FreeRide = 2 city free ride, CarChoose = 3, GAME = 4 city race, ProvingGround = 7 test track, Demo = 6 platform demo)")->capture_default_str();
    app.add_option("--seconds", seconds, "Headless: simulated seconds to run (0 = until the scene ends the run)")
        ->check(NumberIn(AppOptions::kMinFrameTime, AppOptions::kMaxSeconds, true))
        ->each([this](const std::string&) { secondsGiven = true; })
        ->capture_default_str();
    app.add_option("--frame-time", frameTime, "Headless: fixed frame time in seconds")
        ->check(NumberIn(AppOptions::kMinFrameTime, AppOptions::kMaxFrameTime, false))
        ->capture_default_str();
    app.add_option("--seed", seed, "Seed of the simulation's random numbers")->check(WholeNumber())->capture_default_str();
    app.add_option("--data-dir", dataDir, "Folder of the stored preferences (default: $XDG_DATA_HOME/torvane)");
    app.add_flag("--quiet", quiet, "Do not echo log lines to stderr");
}

std::string AppOptions::Check() const {
    // A run shorter than one frame would round to no frames at all, which means "until the
    // scene ends the run": the opposite of what was asked.
    if (seconds != 0.0 && seconds < frameTime)
        return "--seconds " + CLI::detail::to_string(seconds) + " is shorter than one frame (--frame-time " +
               CLI::detail::to_string(frameTime) + ")";
    return {};
}

} // namespace tv
