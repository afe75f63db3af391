#pragma once

#include "platform/core/Component.h"

namespace tv {

/// One point of an AI driving line. The points of a track form a chain through
/// `nextPoint`; an AI driver heads for one point at a time and moves on to the next once it
/// is inside `radius`. A point without a next one ends the chain.
class VehicleWaypoint : public Component {
    TV_COMPONENT(VehicleWaypoint, Component)
public:
    static void Reflect(TypeBuilder<VehicleWaypoint>& b);

    /// The following point of the chain (scene data); unset at the end of the chain.
    Ref<VehicleWaypoint> nextPoint;
    /// Distance within which the point counts as reached, metres, >= 0.
    float radius = 10.f;
    /// Throttle factor while heading for this point, multiplied with the driver's initial
    /// throttle factor; the product is clamped to 0..1, so 0 makes the driver stop here.
    float speed = 1.f;
};

} // namespace tv
