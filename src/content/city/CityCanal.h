#pragma once

namespace tv {

class CityBuildContext;

/// The canal: water over a muddy bed (surface row 1) between stone walls, road bridges with
/// railings where streets cross it, and a parapet where it ends at a street. The jump
/// streets get no bridge; their ramps are built with the other ramps.
class CityCanal {
public:
    static void Build(CityBuildContext& c);
};

} // namespace tv
