/*
 * Makes the race components known to a type registry in one flat list, so that scene and template
 * loaders can create them by name.
 */
#include "race/DestructObject.h"
#include "race/DeleteAfterTime.h"
#include "race/LeftHandIK.h"
#include "race/ObjectMove.h"
#include "race/Particle.h"
#include "race/RawImageOffset.h"
#include "race/PerformanceStats.h"
#include "race/RegisterRaceTypes.h"

#include "platform/core/Reflection.h"
#include "race/FollowAI.h"
#include "race/VehicleWaypoint.h"
#include "race/Minimap.h"
#include "race/PauseSelector.h"
#include "race/PhotoMode.h"
#include "race/RankManager.h"
#include "race/TrackPoint.h"
#include "race/WaypointsManager.h"
#include "race/ResetPointsPositionRotation.h"
#include "race/LapTimes.h"
#include "race/Restart.h"
#include "race/StuntDetect.h"
#include "race/StuntManager.h"
#include "race/StuntPopup.h"
#include "race/VehicleHud.h"
#include "race/VehicleMenu.h"
#include "race/boostbar.h"

namespace tv {

// Call this before loading a scene or template that names one of these types. A new race component
// needs both its include above and a line here. Each call names just its own type and uses no
// result of the call before it.
void RegisterRaceTypes(TypeRegistry& registry) {
    registry.Register<Restart>();
    registry.Register<DestructObject>();
    registry.Register<DeleteAfterTime>();
    registry.Register<LeftHandIK>();
    registry.Register<ObjectMove>();
    registry.Register<Particle>();
    registry.Register<RawImageOffset>();
    registry.Register<PerformanceStats>();
    registry.Register<LapTimes>();
    registry.Register<ResetPointsPositionRotation>();
    registry.Register<VehicleHud>();
    registry.Register<Minimap>();
    registry.Register<boostbar>();
    registry.Register<PauseSelector>();
    registry.Register<PhotoMode>();
    registry.Register<StuntManager>();
    registry.Register<StuntDetect>();
    registry.Register<VehicleWaypoint>();
    registry.Register<FollowAI>();
    registry.Register<WaypointsManager>();
    registry.Register<TrackPoint>();
    // RankManager searches for TrackPoint components to build its result rows, so a scene with a
    // ranked race relies on both registrations.
    registry.Register<RankManager>();
    registry.Register<VehicleMenu>();
    registry.Register<StuntPopup>();
}

} // namespace tv
