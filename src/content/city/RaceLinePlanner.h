#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/city/CityMap.h"

namespace tv {

/// Lays the AI lanes of a city's race from its streets: the loop is read off the race line
/// (which streets it runs along, and where it turns), each turn gets a corner arc that uses
/// the width of both streets at the crossing (in on the outside, through the inner kerb's
/// corner, out on the outside), and a speed profile over the lap gives every waypoint its
/// speed factor: the corner speed from the car's grip and the arc's radius, the braking
/// before it from the braking the car can do (a backwards pass), the pull out of it from its
/// acceleration (a forwards pass). The lanes are the same line moved sideways by a lane's
/// width each through the corners, so cars side by side keep apart through the apex, and
/// spread over the street along the straights. torvane-racelines writes the result into the
/// map file; nothing else in the map changes. A street, crossing or prop that leaves no
/// open road for a lane is an error naming the lane and the place.
///
/// The AI driver brakes by time, not by speed, and the factor of the point it is heading for
/// is the one in force: once it reaches a point, heading for a slower one brakes at 0.2 x
/// (old factor / new factor), letting off by 0.2 a second, until that point is reached. So
/// each corner gets a braking point where the braking starts, no point between it and the
/// corner, and the corner's first point carries the lower factor, sized for the speed to
/// lose; the arc's next point (no slower) ends the braking. On the arcs the factor is a part
/// throttle: the engine's target revs follow the throttle, so it holds a share of the corner
/// gear's top speed.
class RaceLinePlanner {
public:
    /// What the AI's car does on this map, measured in the headless race (both cars; the
    /// race AI kit's speed cap matches the top speed).
    struct Car {
        /// Sideways acceleration the driver holds through a corner arc, m/s^2 (> 0); below
        /// the tyres' limit, as its steering follows the arc's points with a lag.
        float grip = 5.f;
        /// Deceleration the planning counts on for a full brake, m/s^2 (> 0): both cars stop
        /// from 175 km/h at about 11 with the brake at half or more; a little less is planned,
        /// as a car braking in traffic or off line does not get all of it.
        float fullBrake = 9.f;
        /// Acceleration out of a corner, m/s^2 (> 0); about 5.5 up to 100 km/h.
        float acceleration = 5.5f;
        /// Top speed the profile allows, m/s (> 0).
        float topSpeed = 50.f;
        /// Speed a full throttle holds in the gear corners are taken in, m/s (> 0): the
        /// throttle sets the engine's target revs, so a part throttle holds about that share
        /// of it (third gear tops out at 23-25 m/s; planned a little above, so the arcs' part
        /// throttle holds a car somewhat below its corner speed).
        float cornerCruise = 30.f;
    };

    struct Settings {
        Car car;
        /// Number of lanes (1..8).
        int lanes = 4;
        /// Distance the outermost lanes keep from a kerb, metres (> 0).
        float kerbMargin = 1.8f;
        /// Sideways distance between neighbouring lanes through a corner, metres (>= 0).
        float laneSpacing = 1.2f;
        /// Sideways distance between neighbouring lanes along a straight, at most, metres;
        /// and the way over which they spread out after a corner and close up before the
        /// next, metres.
        float spreadSpacing = 3.f;
        float spreadBlend = 60.f;
        /// Waypoint spacing on corner arcs and on straights, metres (> 0). The driver steers
        /// at the point it heads for; one a little further on the arc turns the car in
        /// earlier, and it runs wide less.
        float arcSpacing = 11.f;
        float straightSpacing = 35.f;
        /// Reach radius of a waypoint, metres, on arcs and elsewhere.
        float arcRadius = 11.f;
        float straightRadius = 12.f;
        /// Largest brake ratio a braking point asks for (> 1): a car that comes in slower
        /// than planned must not brake to a stop.
        float maxBrakeRatio = 2.5f;
        /// Throttle factor at least on a corner arc, and out of its apex (0..1). Below 0.5 a
        /// car coasts with the body's drag on; at 0.5 and more it holds the corner gear.
        float arcThrottle = 0.5f;
        float arcExitThrottle = 0.8f;
        /// The lanes' waypoint 2 (where a driver starts) is the first one beyond this race
        /// line marker.
        int startMarker = 1;
    };

    /// One turn of the loop.
    struct Corner {
        /// Where the two streets cross.
        Vector2 crossing{0.f};
        /// Directions of travel in and out (unit, along an axis).
        Vector2 in{0.f}, out{0.f};
        /// Arc radius of the race line, metres, and the speed it allows, m/s.
        float radius = 0.f;
        float speed = 0.f;
    };

    /// One waypoint with the profile it was made from.
    struct Point {
        CityMap::Waypoint waypoint;
        /// Planned speed at the point, m/s.
        float speed = 0.f;
        /// Distance along the lane from its first point, metres.
        float distance = 0.f;
        /// The point lies on a corner arc (index into Plan::corners), or -1.
        int corner = -1;
        /// The car starts braking here (for the corner this point's next one starts).
        bool braking = false;
    };

    struct Plan {
        std::vector<Corner> corners;
        std::vector<std::vector<Point>> lanes;
    };

    /// Plans the lanes for `map`. On a map whose race line cannot be read as a loop of
    /// streets, or whose lanes would leave the open road (a prop in the way), returns
    /// nullopt and says why in `error`.
    static std::optional<Plan> Make(const CityMap& map, const Settings& settings, std::string& error);
    /// The corner arc radius through a crossing: the usable half-widths a kerb margin in
    /// from the kerbs of the street in and the street out, metres (> 0 each).
    static float ArcRadius(float outerIn, float innerIn, float outerOut, float innerOut);
    /// The "aiLanes" value as it stands in the map file.
    static std::string LanesText(const Plan& plan);
    /// `mapText` with its "aiLanes" value replaced by `lanesText`; nullopt (and `error`)
    /// when the text has no such value.
    static std::optional<std::string> Rewrite(const std::string& mapText, const std::string& lanesText,
                                              std::string& error);
};

} // namespace tv
