#pragma once

#include <filesystem>
#include <optional>

#include "content/city/CityLayout.h"
#include "content/city/CityMap.h"

namespace tv {

class Engine;

/// Builds a city map's static world into the running scene under one root object "City":
/// merged low-poly meshes with vertex colours (two per chunk of the map), static colliders
/// on the Scenery layer for everything a car must not drive through, and the road's ground
/// with its surface rows (0 road, 1 mud, 2 grass) for the scene's surface table. Race
/// objects (waypoints, reset points, spawners) are the hosting scene's to make: the
/// returned layout says where they go.
class CityBuilder {
public:
    /// Builds `map` (a checked map, as CityMap's loaders return it).
    static CityLayout Build(Engine& engine, const CityMap& map);
    /// Loads the map file and builds it; nullopt (the loader's messages are logged) when
    /// the file is unreadable or bad, and nothing is built then.
    static std::optional<CityLayout> BuildFile(Engine& engine, const std::filesystem::path& file);
};

} // namespace tv
