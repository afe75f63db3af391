#include "platform/render/desktop/Frustum.h"

#include <cmath>

namespace tv {

Frustum::Frustum(const Matrix4& m) : any_(true) {
    // Rows of the matrix combine into the planes -w <= x, y, z <= w of clip space.
    const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vector4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vector4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vector4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

bool Frustum::Intersects(const Bounds& box) const {
    if (!box.valid) return false;
    if (!any_) return true;
    const Vector3 c = box.center(), h = box.size() * 0.5f;
    for (const Vector4& p : planes_) {
        // The box's corner furthest along the plane's normal is inside when any corner is.
        const float reach = std::abs(p.x) * h.x + std::abs(p.y) * h.y + std::abs(p.z) * h.z;
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w + reach < 0.f) return false;
    }
    return true;
}

} // namespace tv
