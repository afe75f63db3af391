#pragma once

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"

namespace tv {

class Collider;
class Rigidbody;

/// Result of a ray or sphere cast.
struct RaycastHit {
    /// World position of the hit, metres. For a sphere cast, the touching point.
    Vector3 point{0.f};
    /// Unit world surface normal at the hit, facing the caster.
    Vector3 normal{0.f, 1.f, 0.f};
    /// Distance along the cast from its origin, metres.
    float distance = 0.f;
    Ref<Collider> collider;
    /// The hit collider's rigid body; null for a static collider.
    Ref<Rigidbody> rigidbody;
    /// Triangle index for triangle meshes and heightfields, else -1.
    int triangleIndex = -1;
};

} // namespace tv
