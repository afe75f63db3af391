#pragma once

#include <vector>

#include "content/city/CityMap.h"
#include "content/city/CityPlan.h"

namespace tv {

/// Decides what stands on a block: buildings in rows along the building line (set back
/// behind the sidewalk), their heights from how close the block is to downtown, their
/// colours from the palette; or, on a plaza, trees and a fountain. The same map and block
/// always give the same result.
class CityBlockPlanner {
public:
    struct Building {
        /// World corners; min.y is the sidewalk's top.
        Vector3 min{0.f}, max{0.f};
        Color facade{};
        /// Pitched roof of this rise (metres) on low houses; 0 = a flat roof.
        float gableRise = 0.f;
        /// A narrower storey block on top (tall buildings), world corners; none if empty.
        bool hasTier = false;
        Vector3 tierMin{0.f}, tierMax{0.f};
        /// A plant room on a flat roof, world corners; none if empty.
        bool hasRoofUnit = false;
        Vector3 unitMin{0.f}, unitMax{0.f};
    };
    struct Tree {
        /// Ground position of the trunk.
        Vector2 at{0.f};
        /// Size factor, about 0.8..1.3.
        float scale = 1.f;
    };
    struct Content {
        /// The area inside the sidewalks, on which buildings stand.
        CityMap::Area lot;
        std::vector<Building> buildings;
        std::vector<Tree> trees;
        /// A plaza's fountain basin, world corners; none if empty.
        bool hasFountain = false;
        Vector3 fountainMin{0.f}, fountainMax{0.f};
    };

    static Content Plan(const CityMap& map, const CityPlan::Block& block);
};

} // namespace tv
