#pragma once

#include <string>
#include <vector>

#include "content/ContentOptions.h"

namespace tv {

/// A headless run of one of the shipped drive scripts (tests/data/drive), in the proving
/// ground unless another scene is named, with its telemetry read back by column name.
struct DriveTelemetry {
    /// Runs `script` (file name without ".json") with `car` and `kit` for `seconds` of game
    /// time at the headless runs' default frame time, in `scene` ("FreeRide", say).
    DriveTelemetry(const std::string& script, const std::string& car, double seconds, const std::string& kit = {},
                   const std::string& scene = "ProvingGround");

    /// The player's rows from `fromTime` on (seconds of game time).
    std::vector<std::size_t> Rows(double fromTime = 0.0) const;
    double At(std::size_t row, const std::string& column) const;

    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;
};

} // namespace tv
