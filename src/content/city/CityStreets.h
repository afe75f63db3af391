#pragma once

namespace tv {

class CityBuildContext;

/// The road: its ground (box colliders with their top at y = 0, thick enough to form the
/// canal's walls, marked as surface row 0), the asphalt, lane markings and zebra crossings
/// where an avenue meets another street, and the wall around the city.
class CityStreets {
public:
    static void Build(CityBuildContext& c);
};

} // namespace tv
