#pragma once

namespace tv {

class CityBuildContext;

/// What stands on the road: the stunt and jump ramps (solid wedges, a triangle collider
/// each, surface row 0), runs of jersey barriers (a box collider each) and traffic cones
/// (decoration only: a car drives through them).
class CityProps {
public:
    static void Build(CityBuildContext& c);
};

} // namespace tv
