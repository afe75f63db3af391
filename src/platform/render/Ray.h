#pragma once

#include "platform/core/MathTypes.h"

namespace tv {

/// A half line in world space, as cameras cast them through screen points.
struct Ray {
    /// Start point, metres.
    Vector3 origin{0.f};
    /// Unit direction.
    Vector3 direction{0.f, 0.f, 1.f};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace tv
