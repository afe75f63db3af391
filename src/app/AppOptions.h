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
    /// Simulated seconds to run headless; 0 = until the scene ends the run.
    double seconds = 10.0;
    /// Fixed frame time of headless runs, seconds (> 0).
    double frameTime = 1.0 / 60.0;
    std::uint64_t seed = 1;
    /// Preference folder; empty = the user's data folder.
    std::string dataDir;
    bool quiet = false;

    /// True once the parsed command line named --seconds. A plain value: the parser and
    /// its options are gone when the run reads it.
    bool secondsGiven = false;

    void Register(CLI::App& app);
};

} // namespace tv
