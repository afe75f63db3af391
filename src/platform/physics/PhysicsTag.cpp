/*
 * Leads from a Bullet collision object back to its collider through the tag in the user pointer.
 */
#include "platform/physics/PhysicsTag.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

const PhysicsTag* PhysicsTag::Of(const btCollisionObject* object) {
    return object ? static_cast<const PhysicsTag*>(object->getUserPointer()) : nullptr;
}

Collider* PhysicsTag::ColliderOf(const btCollisionObject* object, int childIndex) {
    const PhysicsTag* tag = Of(object);
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (!tag->body || childIndex < 0) return nullptr;
    // Compound children are added in the order of this list, so the child index is the list index
    // too; one out of range gives null.
    const auto& list = tag->body->colliders_;
    return static_cast<std::size_t>(childIndex) < list.size() ? list[static_cast<std::size_t>(childIndex)] : nullptr;
}

} // namespace tv
