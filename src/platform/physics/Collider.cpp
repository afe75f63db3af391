/*
 * Holds the settings colliders share and ties being enabled to being registered with the physics
 * world. Changes to the trigger flag or centre go through MarkShapeDirty, which flags the collider
 * and notifies the world if it has one, rather than rebuilding on the spot.
 */
#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

TV_DEFINE_COMPONENT(Collider)

Collider::~Collider() = default;

void Collider::Reflect(TypeBuilder<Collider>& b) {
    b.Property("isTrigger", &Collider::isTrigger, &Collider::SetTrigger)
        .Property("center", &Collider::center, &Collider::SetCenter)
        .Property("material", &Collider::material, &Collider::SetMaterial);
}

void Collider::SetTrigger(bool trigger) {
    // Setting the same value again must not cost a rebuild.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    MarkShapeDirty();
}

void Collider::SetCenter(Vector3 c) {
    if (!physics::IsFinite(c)) {
        Log::error(Describe() + ": centre " + physics::Num(c) + " refused, kept " + physics::Num(center_));
        return;
    }
    center_ = c;
    MarkShapeDirty();
}

// Leaves the shape flag alone, so a new material requests no rebuild.
void Collider::SetMaterial(PhysicsMaterial m) { material_ = m; }

// body_ counts only while the collider is registered.
Ref<Rigidbody> Collider::attachedRigidbody() const { return world_ ? body_ : nullptr; }

void Collider::OnEnable() { PhysicsWorld::Of(engine()).AddCollider(*this); }
void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::MarkShapeDirty() {
    // Set even without a world, so a change made while unregistered is still recorded.
    shapeDirty_ = true;
    if (world_) world_->MarkStructureDirty();
}

std::string Collider::Describe() const { return GetType().name() + " on '" + gameObject().name + "'"; }

} // namespace tv
