#pragma once

namespace tv {

class CityBuildContext;

/// Every block: a raised sidewalk slab whose edge is the kerb (a box collider the wheels
/// roll up onto, surface row 0), the buildings behind the sidewalk with window bands and
/// roofs (one box collider each), street lamps along the avenues, railings along the canal,
/// and the trees and fountain of plazas.
class CityBlocks {
public:
    static void Build(CityBuildContext& c);
};

} // namespace tv
