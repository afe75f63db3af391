#pragma once

#include <memory>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btTransform.h>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/physics/PhysicsTag.h"


namespace tv {

class PhysicsWorld;
class Rigidbody;

/// Base of every collider. A collider on an object with a Rigidbody in its parents becomes
/// one child of that body's compound shape and follows its transform; otherwise it is
/// static. Triggers report overlaps and never push anything.
class Collider : public Component {
    TV_COMPONENT(Collider, Component)
public:
    ~Collider() override;
    static void Reflect(TypeBuilder<Collider>& b);

    /// A trigger reports OnTriggerEnter/Exit and is ignored by queries and the solver.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    /// Offset of the shape's centre from the object's origin, local metres.
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center);
    PhysicsMaterial material() const { return material_; }
    void SetMaterial(PhysicsMaterial material);

    /// The Rigidbody this collider is part of, or null when static (or not enabled).
    Ref<Rigidbody> attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    /// Builds the Bullet shape at the object's world scale (absolute values), centred on the
    /// collider's centre. Returns null (after logging) when the shape cannot be built.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) = 0;
    /// Volume in m³ at that scale; shares the body's mass between its colliders.
    virtual float Volume(const Vector3& scale) const = 0;
    /// True if `local` (shape frame, scaled metres) is inside a solid shape.
    virtual bool Contains(const btVector3& local) const { return false; }
    /// Where the shape's origin sits in the object's frame, scaled metres.
    virtual Vector3 ShapeOrigin(const Vector3& scale) const { return center_ * scale; }
    /// Triangle meshes and heightfields can only be static.
    virtual bool staticOnly() const { return false; }
    /// Size, shape or mesh changed: rebuild the Bullet shape before the next step or query.
    void MarkShapeDirty();
    /// Name for log lines: "BoxCollider on 'Car'".
    std::string Describe() const;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class Physics;
    friend struct PhysicsTag;

    bool isTrigger_ = false;
    Vector3 center_{0.f};
    PhysicsMaterial material_;

    // World bookkeeping, owned here so a destroyed collider takes its objects with it.
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> ownObject_;  // static or trigger object
    PhysicsWorld* world_ = nullptr;                 // set while registered
    Rigidbody* body_ = nullptr;                     // compound owner or trigger carrier
    int childIndex_ = -1;
    btTransform localPose_ = btTransform::getIdentity();  // relative to the body's object, or world
    Vector3 builtScale_{0.f};
    bool shapeDirty_ = true;
    bool ownObjectInWorld_ = false;
    bool waiting_ = false;  // listed in the world's moved children that wait for the step
    PhysicsTag tag_;
};

} // namespace tv
