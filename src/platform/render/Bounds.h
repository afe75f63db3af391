#pragma once

#include <algorithm>
#include <cmath>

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

    /// The axis-aligned box around this box carried through `m` (an affine transform, such
    /// as a local-to-world matrix). An empty box stays empty.
    Bounds Transformed(const Matrix4& m) const {
        if (!valid) return {};
        const Vector3 c = Vector3(m * Vector4(center(), 1.f));
        const Vector3 h = (max - min) * 0.5f;
        // Each world axis reaches as far as the absolute matrix row takes the half size.
        const Vector3 e(std::abs(m[0][0]) * h.x + std::abs(m[1][0]) * h.y + std::abs(m[2][0]) * h.z,
                        std::abs(m[0][1]) * h.x + std::abs(m[1][1]) * h.y + std::abs(m[2][1]) * h.z,
                        std::abs(m[0][2]) * h.x + std::abs(m[1][2]) * h.y + std::abs(m[2][2]) * h.z);
        return {c - e, c + e, true};
    }
};

} // namespace tv
