#include "race/RegisterRaceTypes.h"

#include "platform/core/Reflection.h"
#include "race/PauseSelector.h"
#include "race/PhotoMode.h"
#include "race/ResetPointsPositionRotation.h"
#include "race/Restart.h"
#include "race/VehicleHud.h"
#include "race/boostbar.h"

namespace tv {

void RegisterRaceTypes(TypeRegistry& registry) {
    registry.Register<Restart>();
    registry.Register<ResetPointsPositionRotation>();
    registry.Register<VehicleHud>();
    registry.Register<boostbar>();
    registry.Register<PauseSelector>();
    registry.Register<PhotoMode>();
}

} // namespace tv
