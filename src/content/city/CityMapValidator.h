#pragma once

namespace tv {

class JsonChecks;
class CityMap;

/// The checks that need the whole map: grid lines in order and apart, the park and the
/// canal on grid lines and clear of each other, ramps and props on the ground they need,
/// and the race content on open road (markers, reset points, spawns, waypoints and the way
/// between consecutive markers and waypoints). Each problem goes to the reader with the
/// JSON path of the value at fault.
class CityMapValidator {
public:
    /// Half the width of a car plus a little, metres: race content keeps this clear of
    /// kerbs, ramps and barriers.
    static constexpr float kClearance = 1.f;
    /// The lap end must lie at most this far before the lap start, metres.
    static constexpr float kLapJoin = 150.f;
    /// Metres a cone stack keeps from the race line, the AI lanes and the start places.
    static constexpr float kPropClearance = 15.f;

    static void Check(const CityMap& map, JsonChecks& reader);
};

} // namespace tv
