#pragma once

#include <string>

namespace CLI {
class App;
}

namespace tv {

struct ContentOptions;

/// Flags of the driving runs: which car, a drive script, a telemetry file, the autopilot and
/// the race-result file.
struct DriveOptions {
    std::string car;
    std::string driveScript;
    std::string telemetry;
    bool autopilot = false;
    std::string results;
    std::string kit;

    void Register(CLI::App& app);
    /// Checks the car name and loads the script; prints the reason and returns false on bad
    /// input (the caller exits with code 2).
    bool Resolve(ContentOptions& out) const;
};

} // namespace tv
