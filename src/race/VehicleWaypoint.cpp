/*
 * Registers the driving-line point with the component system and binds its three data fields by
 * name; it adds no behaviour.
 */
#include "race/VehicleWaypoint.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(VehicleWaypoint)

void VehicleWaypoint::Reflect(TypeBuilder<VehicleWaypoint>& b) {
    b.Field("nextPoint", &VehicleWaypoint::nextPoint)
        .Field("radius", &VehicleWaypoint::radius)
        .Field("speed", &VehicleWaypoint::speed);
}

} // namespace tv
