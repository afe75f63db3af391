#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/MathTypes.h"

namespace tv {

/// A city map as a designer writes it (assets/maps/*.json): the street grid, how blocks are
/// filled, the park, the canal, ramps, props and the race content. Ground positions are
/// (x, z) pairs in metres held in a Vector2 (`.x` = x east, `.y` = z north); the road's top
/// is at y = 0. Headings are degrees about +Y (0 faces +Z, 90 faces +X).
///
/// The loaders check every value (type, range, unknown keys) and the map as a whole (lines
/// in order and apart, park and canal on grid lines, race content on the roads, at least 60
/// race markers); a bad map gives no CityMap and one message per problem, each naming the
/// file and the JSON path of the value, e.g. "maps/city.json: /race/line/12: ...".
class CityMap {
public:
    /// A street along one grid line.
    struct Street {
        /// Position of the centre line, metres: x for a north-south street, z for an
        /// east-west one; inside the extent.
        float at = 0.f;
        /// Kerb to kerb, metres, 4..60.
        float width = 12.f;
    };

    /// An axis-aligned ground rectangle, metres; min < max on both axes.
    struct Area {
        Vector2 min{0.f};
        Vector2 max{0.f};
        bool Contains(const Vector2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    };

    /// What a block holds.
    enum class Fill {
        Buildings,  ///< buildings of any height around the block's edge
        LowRise,    ///< small, low buildings
        Plaza,      ///< a paved square with trees
        Empty,      ///< bare pavement
    };

    /// Blocks whose centre lies in `area` get `fill`; later entries win.
    struct FillArea {
        Area area;
        Fill fill = Fill::Buildings;
    };

    /// How blocks are filled with buildings.
    struct BlockStyle {
        /// Seed of the layout; the same seed builds the same city.
        std::uint32_t seed = 1;
        /// Building width along the street, metres (min..max, 4..200).
        Vector2 frontage{14.f, 34.f};
        /// Building depth from the building line, metres (min..max, 4..200).
        Vector2 depth{12.f, 26.f};
        /// Space between neighbouring buildings, metres (min..max, 0..50).
        Vector2 gap{0.f, 5.f};
        /// Building height, metres (min..max, 3..400); the tallest stand downtown.
        Vector2 height{7.f, 80.f};
        /// Centre of the tall part of town (ground position) and the distance, metres
        /// (> 0), over which heights fall to the minimum.
        Vector2 downtownCenter{0.f};
        float downtownRadius = 600.f;
        /// Facade colours, linear RGB 0..1; at least one.
        std::vector<Color> palette;
        /// Per-area fills; blocks elsewhere hold buildings.
        std::vector<FillArea> fills;
    };

    /// The park: grass over whole blocks, bounded by four grid lines (or the extent's
    /// edge), with a mud patch and trees. The streets inside it are not built.
    struct Park {
        bool present = false;
        /// Grid lines (or extent edges) on its sides, metres; west < east, south < north.
        float west = 0.f, east = 0.f, south = 0.f, north = 0.f;
        /// The mud patch, inside the park.
        Area mud;
        /// Number of trees, 0..1000.
        int trees = 0;
        /// Seed of the tree positions.
        std::uint32_t seed = 1;
    };

    /// A canal in place of an east-west street between two north-south lines. North-south
    /// streets cross it on bridges, except the jump streets, where a ramp on each bank
    /// launches a car across.
    struct Canal {
        bool present = false;
        /// The east-west grid line it replaces, metres.
        float z = 0.f;
        /// North-south grid lines (or extent edges) at its ends, metres; west < east.
        float west = 0.f, east = 0.f;
        /// Bank to bank, metres, 4..80.
        float width = 20.f;
        /// Bed below the road, metres, 1..30.
        float depth = 4.f;
        /// Water surface height, metres, between the bed and the road (-depth..0).
        float waterLevel = -1.5f;
        /// North-south grid lines (x, metres) that cross it by a jump, strictly between
        /// the ends.
        std::vector<float> jumps;
        /// Each jump ramp: length along the street, lip height, and the flat deck at its top
        /// by the water (part of the length), metres (height below the slope's length).
        float jumpLength = 12.f;
        float jumpHeight = 1.6f;
        float jumpDeck = 0.f;
    };

    /// A stunt ramp: a wedge rising along `heading`.
    struct Ramp {
        /// Centre of its footprint (ground position), on a road or inside the park.
        Vector2 at{0.f};
        /// Direction a car drives up it, degrees 0..360.
        float heading = 0.f;
        /// Metres: across (0.5..60), along (1..100), lip height (0.1..20, below the slope's
        /// length), flat deck at the top (0..50, part of the length; 0 = a plain wedge).
        float width = 8.f;
        float length = 12.f;
        float height = 2.f;
        float deck = 0.f;
    };

    /// Street lamps along the sidewalks of wide streets.
    struct Lamps {
        /// Distance between lamps, metres, 5..500.
        float spacing = 36.f;
        /// Streets at least this wide get lamps, metres (0..100).
        float minStreetWidth = 20.f;
        /// Pole height, metres, 2..20.
        float height = 7.f;
    };

    /// A straight run of jersey barriers (ground positions, metres, 0.5..500 apart).
    struct Barrier {
        Vector2 from{0.f};
        Vector2 to{0.f};
    };

    /// A breakable stack of traffic cones standing on the road.
    struct ConeStack {
        /// Ground position, metres.
        Vector2 at{0.f};
        /// Degrees about +Y, 0..360 (0 faces +Z).
        float heading = 0.f;
    };

    /// An AI driver's waypoint.
    struct Waypoint {
        /// Ground position, on a road.
        Vector2 at{0.f};
        /// Throttle factor at this point, 0..1; lower before sharp corners.
        float speed = 1.f;
        /// The point counts as reached within this distance, metres, (0, 100].
        float radius = 10.f;
    };

    /// Where a car starts (ground position, on a road) and which way it faces.
    struct Spawn {
        Vector2 at{0.f};
        /// Degrees 0..360.
        float heading = 0.f;
    };

    /// The race content.
    struct Race {
        /// Height of race markers and AI waypoints above the road, metres, 0..5.
        float markerHeight = 1.f;
        /// Height above the road at which cars are placed (spawns, reset points), metres, 0..5.
        float spawnHeight = 0.6f;
        /// The race line in driving order, at least 60 markers: 0..6 lead from the grid
        /// into the loop, 7 starts a lap, 59 ends it (and lies just before 7).
        std::vector<Vector2> line;
        /// Reset points along the race line in track order.
        std::vector<Vector2> resetPoints;
        /// The start grid: the player's place and the AI cars' places behind it, all facing
        /// `gridHeading`.
        float gridHeading = 0.f;
        Vector2 player{0.f};
        std::vector<Vector2> ai;
        /// AI lanes: closed chains of waypoints (each at least 3), the last leading back to
        /// the first.
        std::vector<std::vector<Waypoint>> aiLanes;
    };

    /// Map name (shown in logs).
    std::string name;
    /// Where the file came from (shown in messages).
    std::string source;
    /// The ground the city covers, metres; each side 100..10000.
    Area extent;
    /// Side of the square render chunks, metres, 25..2000.
    float chunkSize = 250.f;
    /// Grid lines, sorted from west to east / south to north.
    std::vector<Street> northSouth;
    std::vector<Street> eastWest;
    /// Sidewalk width from the kerb to the building line, metres, 0..20.
    float sidewalkWidth = 4.f;
    /// Kerb height above the road, metres, 0.05..0.5 (a car's wheels roll over it).
    float kerbHeight = 0.15f;
    BlockStyle blocks;
    Park park;
    Canal canal;
    std::vector<Ramp> ramps;
    Lamps lamps;
    std::vector<Barrier> barriers;
    /// Traffic cones (ground positions); decoration, cars pass through them.
    std::vector<Vector2> cones;
    /// Breakable cone stacks (free-ride toys): on open road, clear of the race line and the
    /// AI lanes.
    std::vector<ConeStack> coneStacks;
    /// Height of the wall around the extent, metres, 0.5..50.
    float boundaryWallHeight = 3.f;
    Race race;
    /// Where free ride starts.
    Spawn freeRide;

    /// Reads and checks a map file. On failure returns nullopt, sets `error` to the
    /// problems (one per line, each "<file>: <JSON path>: <what>") and logs them.
    static std::optional<CityMap> LoadFile(const std::filesystem::path& file, std::string& error);
    /// Checks parsed JSON; `source` names it in messages.
    static std::optional<CityMap> FromJson(const nlohmann::json& data, const std::string& source, std::string& error);
};

} // namespace tv
