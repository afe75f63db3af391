#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/physics/ContactPoint.h"

namespace tv {

class Collider;
class Rigidbody;

/// What OnCollisionEnter/Stay/Exit receive: the contacts between one of this object's
/// colliders and one collider of another object, from the step that just ran.
struct Collision {
    /// Contacts of this step (empty on exit).
    std::vector<ContactPoint> contacts;
    /// Other's velocity minus this one's, m/s, both taken before the solver ran.
    Vector3 relativeVelocity{0.f};
    /// Total impulse the contacts applied to this object this step, N·s.
    Vector3 impulse{0.f};
    /// The other collider.
    Ref<Collider> collider;
    /// The other collider's rigid body; null for a static collider.
    Ref<Rigidbody> rigidbody;
    /// The other's root object: the object carrying its Rigidbody, or the collider's own
    /// object when it is static.
    Ref<GameObject> gameObject;
    /// Layer (0..31) of the other collider's object.
    int layer = 0;

    Transform& transform() const { return gameObject->transform(); }
};

} // namespace tv
