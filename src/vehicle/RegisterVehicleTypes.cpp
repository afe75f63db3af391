/*
 * Enters the vehicle component types into the registry it is given, one call per type. The
 * function has no branches and keeps no state of its own; the registry is all it works on. The
 * long include list belongs to it, since each Register call is a template instantiated with the
 * component's class and the headers supply those definitions.
 */
#include "vehicle/RegisterVehicleTypes.h"

#include "platform/core/Reflection.h"
#include "vehicle/ContinuousTransmission.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/DriveForce.h"
#include "vehicle/FlipControl.h"
#include "vehicle/GasMotor.h"
#include "vehicle/GearboxTransmission.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/GroundSurfaceInstance.h"
#include "vehicle/GroundSurfaceMaster.h"
#include "vehicle/HoverMotor.h"
#include "vehicle/HoverSteer.h"
#include "vehicle/HoverWheel.h"
#include "vehicle/LightController.h"
#include "vehicle/Motor.h"
#include "vehicle/PropertyToggleSetter.h"
#include "vehicle/ShatterPart.h"
#include "vehicle/Skidmarks.h"
#include "vehicle/SteeringControl.h"
#include "vehicle/Suspension.h"
#include "vehicle/SuspensionPart.h"
#include "vehicle/SuspensionPropertyToggle.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/TireMark.h"
#include "vehicle/TireMarkCreate.h"
#include "vehicle/TireScreech.h"
#include "vehicle/VehicleAssist.h"
#include "vehicle/VehicleBalance.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/VehicleDebug.h"
#include "vehicle/VehicleLight.h"
#include "vehicle/Transmission.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"
#include "vehicle/WheelSkid.h"

namespace tv {

// A new vehicle component needs both its header above and a line here. Plain data structs such as
// PartJoint, PropertyTogglePreset and MarkSection are not components and have no entry.
void RegisterVehicleTypes(TypeRegistry& registry) {
    registry.Register<VehicleParent>();
    registry.Register<GlobalControl>();
    registry.Register<TimeMaster>();
    registry.Register<Wheel>();
    registry.Register<GroundSurfaceMaster>();
    registry.Register<GroundSurfaceInstance>();
    registry.Register<Suspension>();
    registry.Register<SteeringControl>();
    registry.Register<SuspensionPropertyToggle>();
    registry.Register<PropertyToggleSetter>();
    registry.Register<SuspensionPart>();
    registry.Register<DriveForce>();
    // The general engine type is registered itself, alongside the specific engines.
    registry.Register<Motor>();
    registry.Register<GasMotor>();
    // LightController holds its transmission as this general type and casts it to one of the next
    // two, so all three are entered.
    registry.Register<Transmission>();
    registry.Register<GearboxTransmission>();
    registry.Register<ContinuousTransmission>();
    registry.Register<VehicleAssist>();
    registry.Register<FlipControl>();
    registry.Register<VehicleBalance>();
    registry.Register<VehicleDamage>();
    registry.Register<VehicleDebug>();
    registry.Register<DetachablePart>();
    registry.Register<ShatterPart>();
    registry.Register<VehicleLight>();
    registry.Register<LightController>();
    registry.Register<Skidmarks>();
    registry.Register<WheelSkid>();
    registry.Register<TireScreech>();
    registry.Register<TireMarkCreate>();
    registry.Register<TireMark>();
    registry.Register<HoverWheel>();
    registry.Register<HoverMotor>();
    registry.Register<HoverSteer>();
}

} // namespace tv
