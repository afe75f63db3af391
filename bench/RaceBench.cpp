// A whole headless race, as `torvane --headless --scene 4 --autopilot` runs it: the player's
// car under its own AI driver and seven AI cars on the city, frames of 1/60 s, until every
// car has completed two laps (or 8 simulated minutes). Prints simulated seconds per wall
// second (the program runs on one thread), and each car's lap times.
//
//     build/bench/RaceBench            # seed 1
//     build/bench/RaceBench 7          # another seed

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessRace.h"
#include "platform/core/Log.h"
#include "race/TrackPoint.h"

int main(int argc, char** argv) {
    const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    tv::Log::setEchoToStderr(false);
    tv::ContentOptions options;
    options.autopilot = true;
    const auto owned = tv::bench::HeadlessRaceEngine(seed, options);
    tv::Engine& engine = *owned;

    const auto buildStart = std::chrono::steady_clock::now();
    engine.LoadScene(4);
    engine.RunFrame(1.0 / 60.0);
    const double buildWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count();

    struct Car {
        tv::Ref<tv::TrackPoint> tracker;
        std::string name;
        int lastLap = 1;
        std::vector<double> lapStarts;
    };
    std::vector<Car> cars;
    for (const auto& t : engine.FindObjectsOfType<tv::TrackPoint>()) cars.push_back({t, t->gameObject().name, 1, {}});
    if (cars.empty()) {
        std::fprintf(stderr, "RaceBench: the race scene has no cars\n");
        return 1;
    }

    const double limit = 480.0;
    const auto start = std::chrono::steady_clock::now();
    const double sim0 = engine.time().timeSinceLevelLoad;
    bool allDone = false;
    while (!allDone && engine.time().timeSinceLevelLoad < limit) {
        engine.RunFrame(1.0 / 60.0);
        allDone = true;
        for (Car& c : cars) {
            const tv::TrackPoint* t = c.tracker.get();
            if (!t) continue;
            if (t->lapCounter != c.lastLap) {
                c.lastLap = t->lapCounter;
                c.lapStarts.push_back(engine.time().timeSinceLevelLoad);
            }
            if (t->lapCounter < 3) allDone = false;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double sim = engine.time().timeSinceLevelLoad - sim0;
    std::printf("scene build + first frame: %.3f s wall\n", buildWall);
    std::printf("race: %.1f s simulated in %.3f s wall = %.0fx real time (%s)\n", sim, wall, sim / wall,
                allDone ? "every car completed two laps" : "stopped at the 8-minute limit");
    // Lap 1 runs from "GO" (5 s after the load) through the run-up from the grid.
    std::printf("%-22s %12s %10s\n", "car", "lap 1 (s)", "lap 2 (s)");
    for (const Car& c : cars) {
        std::printf("%-22s", c.name.c_str());
        if (c.lapStarts.empty()) {
            std::printf(" %10s\n", "-");
            continue;
        }
        std::printf(" %12.1f", c.lapStarts[0] - 5.0);
        if (c.lapStarts.size() > 1) std::printf(" %10.1f", c.lapStarts[1] - c.lapStarts[0]);
        std::printf("\n");
    }
    return allDone ? 0 : 1;
}
