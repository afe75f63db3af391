#pragma once

#include <algorithm>

#include "platform/core/MathTypes.h"

namespace tv {

/// An axis-aligned box in some space (a mesh's local space, for instance). Empty until the
/// first point is added.
struct Bounds {
    /// Smallest corner, metres.
    Vector3 min{0.f};
    /// Largest corner, metres.
    Vector3 max{0.f};
    /// False until a point has been added.
    bool valid = false;

    void Encapsulate(const Vector3& p) {
        if (!valid) {
            min = max = p;
            valid = true;
            return;
        }
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};

} // namespace tv
