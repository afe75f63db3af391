/*
 * Enters the rigid body, five collider types and three joint types in the type registry.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PointJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace tv {

// A new physics component needs a line of its own here, or this call leaves it unknown to the
// registry. The base types Collider and Joint are not entered.
void RegisterPhysicsTypes(TypeRegistry& types) {
    types.Register<Rigidbody>();
    types.Register<BoxCollider>();
    types.Register<SphereCollider>();
    types.Register<CapsuleCollider>();
    types.Register<MeshCollider>();
    types.Register<HeightfieldCollider>();
    types.Register<FixedJoint>();
    types.Register<HingeJoint>();
    types.Register<PointJoint>();
}

} // namespace tv
