#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "vehicle/GroundSurface.h"

namespace tv {

/// The scene's surface table; published class-wide at its first frame so every wheel and
/// ground instance reads the same rows.
class GroundSurfaceMaster : public Component {
    TV_COMPONENT(GroundSurfaceMaster, Component)
public:
    static void Reflect(TypeBuilder<GroundSurfaceMaster>& b);

    /// The rows: 0 road, 1 mud, others free.
    std::vector<GroundSurface> surfaceTypes;

    /// The published table of one engine; empty until a master's first frame and after each
    /// scene load.
    struct Shared {
        std::vector<GroundSurface> surfaceTypes;
    };
    static std::vector<GroundSurface>& surfaceTypesStatic(Engine& engine);
    /// The row at `index` of `engine`'s table, or null (with an error naming `where`)
    /// outside the table.
    static const GroundSurface* Row(Engine& engine, int index, const char* where);

    void Start() override;
};

} // namespace tv
