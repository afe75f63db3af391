#pragma once

#include <array>

#include "platform/core/MathTypes.h"
#include "platform/render/Bounds.h"

namespace tv {

/// The volume a view-projection matrix sees (perspective or orthographic), as six inward
/// planes, for skipping draws that cannot reach the screen.
class Frustum {
public:
    /// Everything passes (no planes yet).
    Frustum() = default;
    /// The clip volume of `viewProjection` (OpenGL depth -1..1) in the space the matrix
    /// takes points from (world space for a camera's view-projection).
    explicit Frustum(const Matrix4& viewProjection);

    /// False only when the box lies wholly outside one of the planes; boxes near a corner
    /// may pass although they miss, which only costs a draw. Empty boxes never intersect.
    bool Intersects(const Bounds& box) const;

private:
    /// Inward normal in xyz, offset in w: a point p is inside when dot(xyz, p) + w >= 0.
    std::array<Vector4, 6> planes_{};
    bool any_ = false;
};

} // namespace tv
