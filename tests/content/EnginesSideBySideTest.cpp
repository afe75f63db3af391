#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/CityScene.h"
#include "content/ContentOptions.h"
#include "content/SceneCatalog.h"
#include "platform/core/Engine.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

/// A headless race under autopilot that writes its result when the finish screen shows.
struct HeadlessRace {
    Engine engine;
    std::filesystem::path file;

    HeadlessRace(std::uint64_t seed, std::filesystem::path out) : engine(EngineConfig{seed, 0.02}), file(std::move(out)) {
        ContentOptions o;
        o.autopilot = true;
        o.resultsFile = file.string();
        SceneCatalog::RegisterAll(engine, o);
        engine.LoadScene(CityScene::kRaceIndex);
    }
    /// One frame, unless the race is over; false once it is (or after half an hour of game).
    bool Frame() {
        if (engine.quitRequested() || engine.time().frameCount > 60 * 1800) return false;
        engine.RunFrame(1.0 / 60.0);
        return true;
    }
    std::string Result() const {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The race state, stunt totals, surface table, step factors and the shell's handles belong to
// each engine: two races in one process, one frame of each in turn, end exactly as each does
// alone.
TEST(EnginesSideBySide, TwoInterleavedRacesWithDifferentSeedsFinishAsEachDoesAlone) {
    const tv::testing::ScratchFolder folder{"side-by-side"};
    const std::filesystem::path dir = folder.path();
    std::string alone[2];
    for (int i = 0; i < 2; ++i) {
        HeadlessRace race(static_cast<std::uint64_t>(i + 1), dir / ("alone-" + std::to_string(i) + ".json"));
        while (race.Frame()) {
        }
        alone[i] = race.Result();
    }
    ASSERT_NE(alone[0].find("\"finished\": true"), std::string::npos) << alone[0];
    ASSERT_NE(alone[1].find("\"finished\": true"), std::string::npos) << alone[1];
    ASSERT_NE(alone[0], alone[1]) << "the seeds should give different races";

    auto first = std::make_unique<HeadlessRace>(1, dir / "together-0.json");
    auto second = std::make_unique<HeadlessRace>(2, dir / "together-1.json");
    bool running = true;
    while (running) {
        const bool a = first->Frame();
        const bool b = second->Frame();
        running = a || b;
    }
    EXPECT_EQ(first->Result(), alone[0]);
    EXPECT_EQ(second->Result(), alone[1]);
    // The first engine goes while the second still holds its objects.
    first.reset();
    EXPECT_TRUE(second->engine.FindWithTag("Igrok"));
    second.reset();
}

} // namespace
} // namespace tv
