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

void RegisterRaceTypes(TypeRegistry& registry) {
    registry.Register<Restart>();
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
    registry.Register<RankManager>();
    registry.Register<VehicleMenu>();
    registry.Register<StuntPopup>();
}

} // namespace tv
