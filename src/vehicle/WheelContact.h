#pragma once

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"

namespace tv {

class Collider;

/// A wheel's ground contact of one physics step.
struct WheelContact {
    /// The wheel touches ground.
    bool grounded = false;
    /// The hit collider; null in the air.
    Ref<Collider> col;
    /// World contact point, metres (zero in the air).
    Vector3 point{0.f};
    /// Unit ground normal (the wheel's up axis in the air).
    Vector3 normal{0.f, 1.f, 0.f};
    /// Wheel velocity relative to the ground, in the wheel's local axes, m/s.
    Vector3 relativeVelocity{0.f};
    /// From the rim to the ground along the ray, metres (ray hit distance - actualRadius).
    float distance = 0.f;
    /// Grip factor of the ground under the wheel, 0.. (1 = road).
    float surfaceFriction = 0.f;
    /// Row of the surface table.
    int surfaceType = 0;
};

} // namespace tv
