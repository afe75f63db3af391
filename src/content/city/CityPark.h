#pragma once

namespace tv {

class CityBuildContext;

/// The park: a grass slab raised like a sidewalk (surface row 2, with the turf's lower
/// grip), a mud patch on it (row 1) and trees scattered clear of the mud and the ramps.
class CityPark {
public:
    static void Build(CityBuildContext& c);
};

} // namespace tv
