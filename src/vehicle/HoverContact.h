#pragma once

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"

namespace tv {

class Collider;

/// What a hover wheel found below it in its last cast.
struct HoverContact {
    /// Written false when nothing is found below; never written true (the wheel's own flag is).
    bool grounded = false;
    /// Collider under the wheel, or none.
    Ref<Collider> col;
    /// Contact point, world metres.
    Vector3 point{0.f};
    /// Surface normal, world, unit length.
    Vector3 normal{0.f, 1.f, 0.f};
    /// The body's velocity at the wheel, in the wheel's local axes, m/s.
    Vector3 relativeVelocity{0.f};
    /// Wheel to contact, metres.
    float distance = 0.f;
};

} // namespace tv
