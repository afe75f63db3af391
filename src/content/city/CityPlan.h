#pragma once

#include <array>
#include <vector>

#include "content/city/CityMap.h"

namespace tv {

/// The ground plan worked out from a map: the blocks between the streets, the park, the
/// canal with its bridges and jump gaps, the ramps and barriers standing on the road, and
/// where a car may drive. Both the map's checks and the builder read it, so what is
/// checked is what gets built. Ground positions as in CityMap ((x, z) in a Vector2).
class CityPlan {
public:
    using Area = CityMap::Area;

    enum Side { kWest = 0, kEast = 1, kSouth = 2, kNorth = 3 };
    /// What lies beyond one side of a block.
    enum class Edge { Street, Canal, Boundary };

    /// A block between streets, measured at the kerb line (the road's edge).
    struct Block {
        Area area;
        CityMap::Fill fill = CityMap::Fill::Buildings;
        /// Cell of the grid: counted from the west and from the south, from 0.
        int column = 0;
        int row = 0;
        /// What each side (kWest..kNorth) faces, and the width of the street there (metres, 0 if none).
        std::array<Edge, 4> edges{};
        std::array<float, 4> streetWidths{};
    };

    /// Where a north-south street crosses the canal: a bridge deck, or a gap to jump.
    struct Crossing {
        /// The street's band over the water.
        Area deck;
        bool jump = false;
    };

    /// A wedge on the ground rising along `heading` (a stunt ramp or a jump ramp).
    struct Wedge {
        Vector2 center{0.f};
        /// Degrees; the direction a car drives up it.
        float heading = 0.f;
        float width = 0.f, length = 0.f, height = 0.f;
        /// Flat top at the high end, metres (part of `length`); 0 = a plain wedge.
        float deck = 0.f;
        /// Height of the ground under it, metres.
        float baseY = 0.f;
        /// Unit ground direction of `heading`.
        Vector2 Forward() const;
        /// Whether `p` lies within `margin` metres of its footprint.
        bool Covers(const Vector2& p, float margin) const;
    };

    /// A straight run of jersey barriers on the ground.
    struct Wall {
        Vector2 from{0.f}, to{0.f};
        /// Metres.
        float width = 0.6f;
        bool Covers(const Vector2& p, float margin) const;
    };

    static CityPlan From(const CityMap& map);

    Area extent;
    std::vector<Block> blocks;
    bool hasPark = false;
    /// The park's grass, kerb line to kerb line.
    Area park;
    bool hasCanal = false;
    /// The open water between the banks, end to end.
    Area canal;
    std::vector<Crossing> crossings;
    /// The road's ground: the extent without the canal (the bridge decks are separate).
    std::vector<Area> roadGround;
    /// Stunt ramps from the map, then the jump ramps on both banks of each jump street.
    std::vector<Wedge> wedges;
    std::vector<Wall> barriers;
    /// Thickness of the wall along the extent's edge, metres (it stands inside the extent).
    static constexpr float kBoundaryThickness = 0.6f;

    /// Whether a disc of `margin` metres around `p` lies wholly on open road: inside the
    /// boundary wall, off the blocks, the park, the water (bridges are road), the ramps and
    /// the barriers.
    bool IsOnRoad(const Vector2& p, float margin) const;
    /// The same, but ignoring the ramps and barriers standing on the road.
    bool IsOpenRoad(const Vector2& p, float margin) const;
    /// Whether the whole segment a..b, sampled every metre, passes IsOnRoad.
    bool IsRoadPath(const Vector2& a, const Vector2& b, float margin) const;
    /// Height of the ground at `p`: 0 on the road, the kerb height on blocks and the park,
    /// the canal bed in the water.
    float GroundHeight(const Vector2& p) const;

    /// `outer` less `hole` (clipped to it) as up to four non-overlapping rectangles, so
    /// coplanar pieces never overlap and fight in the depth buffer.
    static std::vector<Area> Without(const Area& outer, const Area& hole);
    /// The width of the grid line at `at`, 0 if it is none (the extent's edge).
    static float LineWidth(const std::vector<CityMap::Street>& lines, float at);

private:
    float kerbHeight_ = 0.f;
    float canalDepth_ = 0.f;
};

} // namespace tv
