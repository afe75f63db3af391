/*
 * Plays a drive script in a headless engine that writes telemetry to a CSV file, then loads the
 * player's rows into memory. The constructor does all the running and reading; Rows and At just
 * look things up in the stored table, with column names taken from the header line.
 */
#include "DriveTelemetry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/DriveScript.h"
#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "support/ScratchFolder.h"

namespace tv {

DriveTelemetry::DriveTelemetry(const std::string& script, const std::string& car, double seconds, const std::string& kit,
                               const std::string& scene) {
    const std::filesystem::path data = std::filesystem::path(TORVANE_ASSET_DIR).parent_path() / "tests/data/drive";
    std::string error;
    auto drive = DriveScript::Load(data / (script + ".json"), error);
    // An ASSERT can't be used in a constructor, so a script that fails to load marks the test as
    // failed and the run goes on without it.
    EXPECT_TRUE(drive) << error;
    const tv::testing::ScratchFolder folder("drive-telemetry");
    const auto out = folder.path() / (script + "-" + car + (kit.empty() ? "" : "-" + kit) + ".csv");
    {
        // The inner block destroys the engine before the CSV is opened for reading.
        Engine engine;
        ContentOptions o;
        o.car = car;
        o.kit = kit;
        if (drive) o.drive = std::make_shared<const DriveScript>(std::move(*drive));
        o.telemetryFile = out.string();
        SceneCatalog::RegisterAll(engine, o);
        engine.LoadScene(scene);
        while (engine.time().time < seconds - 1e-9) engine.RunFrame(1.0 / 60.0);
    }
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    std::stringstream header(line);
    for (std::string c; std::getline(header, c, ',');) columns.push_back(c);
    while (std::getline(in, line)) {
        std::stringstream cells(line);
        std::string cell;
        std::getline(cells, cell, ',');
        if (cell != car) continue;  // the player's rows only
        // The 0.0 fills the place of the car name, which is not a number, so that cell indexes
        // match those in columns.
        std::vector<double> row{0.0};
        while (std::getline(cells, cell, ',')) row.push_back(std::stod(cell));
        rows.push_back(std::move(row));
    }
    std::filesystem::remove(out);
}

std::vector<std::size_t> DriveTelemetry::Rows(double fromTime) const {
    // The small tolerance keeps a row whose time falls just short of fromTime through rounding.
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (At(i, "t") >= fromTime - 1e-9) out.push_back(i);
    return out;
}

double DriveTelemetry::At(std::size_t row, const std::string& column) const {
    const auto it = std::find(columns.begin(), columns.end(), column);
    EXPECT_NE(it, columns.end()) << "no column " << column;
    // Returns after the recorded failure, as the index would lie past the row's end.
    if (it == columns.end()) return 0.0;
    return rows[row][static_cast<std::size_t>(it - columns.begin())];
}

} // namespace tv
