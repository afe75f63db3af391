#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/MathTypes.h"

namespace tv {

/// What a built city hands to the scene that hosts it: where the race markers, AI lanes,
/// reset points and spawns are in the world, and what the build cost. World metres; the
/// road's top is at y = 0.
struct CityLayout {
    /// A place and the way it faces (+Z of `rotation`).
    struct Pose {
        Vector3 position{0.f};
        Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    };

    /// An AI driver's waypoint.
    struct Waypoint {
        /// World position, at the map's marker height above the road.
        Vector3 position{0.f};
        /// Throttle factor at this point, 0..1.
        float speed = 1.f;
        /// Counts as reached within this distance, metres (> 0).
        float radius = 10.f;
    };

    /// What the build made.
    struct Stats {
        /// Objects with a mesh renderer, and how many of them cast shadows.
        int meshes = 0;
        int shadowCasters = 0;
        /// Triangles over all meshes (each drawn once more into the shadow map when it casts).
        std::int64_t triangles = 0;
        std::int64_t shadowTriangles = 0;
        /// Collider components.
        int colliders = 0;
        /// Objects created.
        int objects = 0;
    };

    /// The race line in driving order (at least 60: 0..6 from the grid into the loop, 7 the
    /// lap start, 59 the lap end), at the marker height; each faces the next marker, the lap
    /// end faces the lap start.
    std::vector<Pose> raceMarkers;
    /// AI lanes, each a closed chain (the last waypoint leads to the first).
    std::vector<std::vector<Waypoint>> aiLanes;
    /// Reset points in track order at the spawn height, each facing the next (the last one
    /// faces the first).
    std::vector<Pose> resetPoints;
    /// Start grid: the player's place, and the AI cars' places behind it.
    Pose playerSpawn;
    std::vector<Pose> aiSpawns;
    /// Where free ride starts.
    Pose freeRideSpawn;
    /// Corners of everything built, world metres.
    Vector3 boundsMin{0.f};
    Vector3 boundsMax{0.f};
    Stats stats;
};

} // namespace tv
