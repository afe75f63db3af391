/*
 * Registers a surface row's five plain fields under the text names by which data refers to them;
 * renaming a member must not change its text name.
 */
#include "vehicle/GroundSurface.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

void GroundSurface::Reflect(TypeBuilder<GroundSurface>& b) {
    b.Field("name", &GroundSurface::name)
        .Field("useColliderFriction", &GroundSurface::useColliderFriction)
        .Field("friction", &GroundSurface::friction)
        .Field("alwaysScrape", &GroundSurface::alwaysScrape)
        .Field("leaveSparks", &GroundSurface::leaveSparks);
}

} // namespace tv
