#pragma once

#include "content/ContentOptions.h"

namespace tv {

class Engine;

/// The two scenes of the city (assets/maps/city.json): free ride (build index 2: the city,
/// the player's car, stunts, no opponents) and the race (build index 4, path "Torvane/GAME":
/// the race line under "WaypointsManager", four AI waypoint groups under "Track Waypoints",
/// reset points on "RestartButton", a start grid with the player and seven AI cars, the
/// rank manager with the lap, place and clock, and the finish screen).
class CityScene {
public:
    static constexpr const char* kMapFile = "maps/city.json";
    static constexpr int kFreeRideIndex = 2;
    static constexpr int kRaceIndex = 4;

    static void BuildFreeRide(Engine& engine, const ContentOptions& options);
    static void BuildRace(Engine& engine, const ContentOptions& options);
};

} // namespace tv
