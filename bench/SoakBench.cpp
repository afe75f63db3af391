// A long headless race, as `torvane --headless --scene 4 --autopilot` runs it: eight cars on
// the city for an hour of game time (frames of 1/60 s; after the finish the player's car
// drives on under its AI driver like the others). Reports the resident memory at the start
// and the end (and every ten game minutes between), and what must stay zero: bodies whose
// state went non-finite, non-finite car positions or speeds, cars below the map, and cars put
// back at their last good pose. Not a test: a figure to watch.
//
//     build/bench/SoakBench              # 3600 s of game time, seed 1
//     build/bench/SoakBench 36000 7      # ten hours, seed 7

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "HeadlessRace.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleParent.h"

namespace {
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}
} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::strtod(argv[1], nullptr) : 3600.0;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    tv::Log::setEchoToStderr(false);
    tv::LogCapture log;
    tv::ContentOptions options;
    options.autopilot = true;
    const auto owned = tv::bench::HeadlessRaceEngine(seed, options);
    tv::Engine& engine = *owned;
    engine.LoadScene(4);
    engine.RunFrame(1.0 / 60.0);
    const auto cars = engine.FindObjectsOfType<tv::VehicleParent>();
    if (cars.size() != 8) {
        std::fprintf(stderr, "SoakBench: the race has %zu cars, not 8\n", cars.size());
        return 1;
    }

    const double rssStart = ResidentMegabytes();
    std::printf("game_s=0 rss_mb=%.1f\n", rssStart);
    int nonFiniteCars = 0, belowMap = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    double nextSample = 1.0, nextReport = 600.0;
    while (engine.time().timeSinceLevelLoad < seconds) {
        engine.RunFrame(1.0 / 60.0);
        if (engine.time().timeSinceLevelLoad < nextSample) continue;
        nextSample += 1.0;
        for (const auto& vp : cars) {
            if (!vp) continue;
            const tv::Vector3 p = vp->transform().position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(vp->speed))
                ++nonFiniteCars;
            else if (p.y < -20.f)
                ++belowMap;
        }
        if (engine.time().timeSinceLevelLoad >= nextReport) {
            std::printf("game_s=%.0f rss_mb=%.1f\n", nextReport, ResidentMegabytes());
            std::fflush(stdout);
            nextReport += 600.0;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    int frozen = 0;
    for (const auto& body : engine.FindObjectsOfType<tv::Rigidbody>())
        if (body->isFrozen()) ++frozen;
    std::printf("game_seconds=%.0f wall_seconds=%.1f rss_start_mb=%.1f rss_end_mb=%.1f non_finite_bodies=%d "
                "non_finite_car_samples=%d below_map_samples=%d put_downs=%d\n",
                engine.time().timeSinceLevelLoad, wall, rssStart, ResidentMegabytes(),
                log.count("became non-finite"), nonFiniteCars, belowMap, frozen);
    return 0;
}
