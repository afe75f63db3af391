/*
 * Copies the scene's surface rows into a static table at Start and looks rows up in it by index
 * with a bounds check.
 */
#include "vehicle/GroundSurfaceMaster.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(GroundSurfaceMaster)

std::vector<GroundSurface> GroundSurfaceMaster::surfaceTypesStatic;

void GroundSurfaceMaster::Reflect(TypeBuilder<GroundSurfaceMaster>& b) {
    b.Field("surfaceTypes", &GroundSurfaceMaster::surfaceTypes);
}

// This is a copy, so later edits to surfaceTypes are not seen; with several masters the last Start
// wins.
void GroundSurfaceMaster::Start() { surfaceTypesStatic = surfaceTypes; }

// The pointer refers into the static vector, so do not keep it across another master's Start.
const GroundSurface* GroundSurfaceMaster::Row(int index, const char* where) {
    if (index >= 0 && index < static_cast<int>(surfaceTypesStatic.size())) return &surfaceTypesStatic[index];
    Log::error(std::string(where) + ": surface type " + std::to_string(index) +
               " is outside the surface table (" + std::to_string(surfaceTypesStatic.size()) + " rows)");
    return nullptr;
}

} // namespace tv
