#pragma once

#include "platform/core/Component.h"

namespace tv {

/// Marks a ground collider with a row of the scene's surface table.
class GroundSurfaceInstance : public Component {
    TV_COMPONENT(GroundSurfaceInstance, Component)
public:
    static void Reflect(TypeBuilder<GroundSurfaceInstance>& b);

    /// Row of GroundSurfaceMaster's table (0 road, 1 mud, ...).
    int surfaceType = 0;
    /// Grip of this ground, filled at the first frame from the row (or the collider's material).
    float friction = 1.f;

    void Start() override;
};

} // namespace tv
