#pragma once

class btCollisionObject;

namespace tv {

class Collider;
class Rigidbody;

/// What a Bullet collision object stands for; its user pointer points at one of these.
/// A rigid body's object carries `body` (its colliders are the compound's children, in the
/// body's collider order); a static or trigger object carries `collider` (and `body` when a
/// trigger rides on a rigid body).
struct PhysicsTag {
    Rigidbody* body = nullptr;
    Collider* collider = nullptr;

    static const PhysicsTag* Of(const btCollisionObject* object);
    /// The collider behind a hit or contact on `object`; `childIndex` is Bullet's shape index.
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
};

} // namespace tv
