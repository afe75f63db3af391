/*
 * Resolves this ground's grip once at start from the shared surface table, which must already be
 * published for the row to be found.
 */
#include "vehicle/GroundSurfaceInstance.h"

#include "platform/core/GameObject.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/Collider.h"
#include "vehicle/GroundSurfaceMaster.h"

namespace tv {

TV_DEFINE_COMPONENT(GroundSurfaceInstance)

void GroundSurfaceInstance::Reflect(TypeBuilder<GroundSurfaceInstance>& b) {
    b.Field("surfaceType", &GroundSurfaceInstance::surfaceType).Field("friction", &GroundSurfaceInstance::friction);
}

void GroundSurfaceInstance::Start() {
    const std::string where = "GroundSurfaceInstance on '" + gameObject().name + "'";
    const GroundSurface* row = GroundSurfaceMaster::Row(engine(), surfaceType, where.c_str());
    // An index outside the table leaves friction at its configured value.
    if (!row) return;
    if (!row->useColliderFriction) {
        friction = row->friction;
    } else if (auto col = GetComponent<Collider>()) {
        // Doubling turns a material friction of 0.5 into grip 1, that of ordinary road.
        friction = col->material().dynamicFriction * 2.f;
    } else {
        friction = 1.f;
    }
}

} // namespace tv
