#pragma once

#include <vector>

#include "platform/core/MathTypes.h"

namespace tv {

/// The vertices of one dentable mesh: as they are now and as they were at creation (two
/// separate arrays, so a repair can put every vertex back exactly).
struct meshVerts {
    /// Current vertices, local metres.
    std::vector<Vector3> verts;
    /// Vertices at creation, local metres.
    std::vector<Vector3> initialVerts;
};

} // namespace tv
