/*
 * Copies the component's rows into a per-engine table at start and serves range-checked lookups
 * from it, so callers need no reference to the component.
 */
#include "vehicle/GroundSurfaceMaster.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(GroundSurfaceMaster)

std::vector<GroundSurface>& GroundSurfaceMaster::surfaceTypesStatic(Engine& engine) {
    return engine.shared().Get<Shared>().surfaceTypes;
}

void GroundSurfaceMaster::Reflect(TypeBuilder<GroundSurfaceMaster>& b) {
    b.Field("surfaceTypes", &GroundSurfaceMaster::surfaceTypes);
}

// Replaces the whole table, so pointers obtained from Row earlier must not be kept across it.
void GroundSurfaceMaster::Start() { surfaceTypesStatic(engine()) = surfaceTypes; }

const GroundSurface* GroundSurfaceMaster::Row(Engine& engine, int index, const char* where) {
    const std::vector<GroundSurface>& table = surfaceTypesStatic(engine);
    // With two rows, 0 and 1 return a row, while -1 and 2 log an error and give null.
    if (index >= 0 && index < static_cast<int>(table.size())) return &table[index];
    Log::error(std::string(where) + ": surface type " + std::to_string(index) +
               " is outside the surface table (" + std::to_string(table.size()) + " rows)");
    return nullptr;
}

} // namespace tv
