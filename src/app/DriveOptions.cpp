/*
 * Declares the flags of driving runs and turns them into ContentOptions. Resolve runs after
 * parsing and does the checks that need the car catalog or the disk, so bad input ends the run
 * with a message before any content is built from it.
 */
#include "app/DriveOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "content/CarCatalog.h"
#include "content/ContentOptions.h"
#include "content/DriveScript.h"
#include "platform/core/AssetLocator.h"

namespace tv {

void DriveOptions::Register(CLI::App& app) {
    app.add_option("--car", car, "Player car: TrophyTruck or Teshka (default: the PlayerCar preference), or the test cars Hover and Bike");
    app.add_option("--drive", driveScript,
                   "Drive script (JSON array of {t, accel, brake, steer, ebrake, boost}) for the player's car");
    app.add_option("--telemetry", telemetry, "Write one CSV row per physics step and car to this file");
    app.add_flag("--autopilot", autopilot, "The player's car drives itself under its own AI driver from the start");
    app.add_option("--kit", kit,
                   "Add the car kit assets/cars/kits/KIT.json (\"a+b\" for several) to the player's car, e.g. no-assist");
    app.add_option("--results", results,
                   "Race scene: write the race result as JSON to this file and end the run when the finish screen shows");
}

// Fills `out` step by step, so after a false return it may be partly written and should not be
// used.
bool DriveOptions::Resolve(ContentOptions& out) const {
    if (!car.empty() && CarCatalog::IndexOf(car) < 0 && !CarCatalog::IsTestCar(car)) {
        std::fprintf(stderr, "torvane: --car %s: no such car (TrophyTruck, Teshka, or the test cars Hover and Bike)\n", car.c_str());
        return false;
    }
    out.car = car;
    // Walks the names between plus signs. For "a+b" the first pass takes "a" and sets begin to 2,
    // the second takes "b" and sets it to 4, past the size of 3, which ends the loop. An empty kit
    // never enters it.
    for (std::size_t begin = 0; begin < kit.size();) {
        std::size_t end = kit.find('+', begin);
        if (end == std::string::npos) end = kit.size();
        const std::string part = kit.substr(begin, end - begin);
        std::error_code ec;
        // The overload with an error code returns false on a file system error instead of
        // throwing, so that ends in the message below too.
        if (part.empty() || !std::filesystem::is_regular_file(AssetLocator::Find("cars/kits/" + part + ".json"), ec)) {
            std::fprintf(stderr, "torvane: --kit %s: no kit '%s' in %s\n", kit.c_str(), part.c_str(),
                         AssetLocator::Find("cars/kits").string().c_str());
            return false;
        }
        begin = end + 1;
    }
    // Passed on whole, with its plus signs; the split above serves only to check the names.
    out.kit = kit;
    if (!driveScript.empty()) {
        std::string error;
        auto script = DriveScript::Load(driveScript, error);
        if (!script) {
            std::fprintf(stderr, "torvane: --drive %s\n", error.c_str());
            return false;
        }
        out.drive = std::make_shared<const DriveScript>(std::move(*script));
    }
    out.telemetryFile = telemetry;
    out.autopilot = autopilot;
    out.resultsFile = results;
    return true;
}

} // namespace tv
