#pragma once

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"

namespace tv {

class Collider;

/// One contact of a collision, seen from the object receiving the callback.
struct ContactPoint {
    /// World position of the contact, metres (midway between the two surfaces).
    Vector3 point{0.f};
    /// Unit world normal pointing from the other collider towards this one.
    Vector3 normal{0.f, 1.f, 0.f};
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
    /// Distance between the surfaces, metres; negative while they overlap.
    float separation = 0.f;
};

} // namespace tv
