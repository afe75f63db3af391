#pragma once

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace tv {

/// What the command line of `torvane` selects.
struct AppOptions {
    bool headless = false;
    /// Build index (digits) or name/path of the first scene: the splash unless told.
    std::string scene = "0";
    /// Longest headless run, simulated seconds (about 11 days).
    static constexpr double kMaxSeconds = 1e6;
    /// Shortest and longest headless frame, seconds (the engine's shortest physics step;
    /// the engine caps a frame's time at 0.1 s anyway).
    static constexpr double kMinFrameTime = 1e-4;
    static constexpr double kMaxFrameTime = 1.0;

    /// Simulated seconds to run headless; 0 = until the scene ends the run, otherwise at
    /// least one frame time, at most kMaxSeconds.
    double seconds = 10.0;
    /// Fixed frame time of headless runs, seconds (kMinFrameTime..kMaxFrameTime).
    double frameTime = 1.0 / 60.0;
    std::uint64_t seed = 1;
    /// Preference folder; empty = the user's data folder.
    std::string dataDir;
    bool quiet = false;

    /// True once the parsed command line named --seconds. A plain value: the parser and
    /// its options are gone when the run reads it.
    bool secondsGiven = false;

    void Register(CLI::App& app);
    /// What is wrong with the flags taken together ("" when nothing).
    std::string Check() const;
};

} // namespace tv
