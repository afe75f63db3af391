#pragma once

#include <memory>
#include <string>

namespace tv {

class DriveScript;

/// What the command line asks of the scenes (headless driving runs and car choice).
struct ContentOptions {
    /// Car template for the player ("TrophyTruck", "Teshka"); empty = the "PlayerCar" preference.
    std::string car;
    /// Scripted driving wishes for the player's car (headless runs); null = none.
    std::shared_ptr<const DriveScript> drive;
    /// CSV file receiving one row per physics step and car; empty = none.
    std::string telemetryFile;
    /// The player's car drives itself under its own AI driver from the start.
    bool autopilot = false;
    /// Kit added to the player's car after its role's kits (assets/cars/kits/<kit>.json,
    /// "a+b" for several), for A/B runs such as "no-assist"; empty = none.
    std::string kit;
    /// JSON file receiving the race result when the finish screen shows; empty = none.
    std::string resultsFile;
    /// A records server is configured: the results gain the upload and the board.
    bool recordsInResults = false;
    /// A rooms server is configured: the free-ride world may be an online room, where the
    /// autopilot drives the player's car on the city's AI lanes.
    bool online = false;
};

} // namespace tv
