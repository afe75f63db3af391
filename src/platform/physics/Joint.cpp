/*
 * Exposes the settings shared by joints to reflection, and adds the joint to the engine's physics
 * world on enable and removes it on disable.
 */
#include "platform/physics/Joint.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

TV_DEFINE_COMPONENT(Joint)

Joint::~Joint() = default;

void Joint::Reflect(TypeBuilder<Joint>& b) {
    b.Field("connectedBody", &Joint::connectedBody)
        .Field("anchor", &Joint::anchor)
        .Field("connectedAnchor", &Joint::connectedAnchor)
        .Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor)
        .Field("breakForce", &Joint::breakForce)
        .Field("breakTorque", &Joint::breakTorque)
        .Field("enableCollision", &Joint::enableCollision);
}

void Joint::OnEnable() { PhysicsWorld::Of(engine()).AddJoint(*this); }
void Joint::OnDisable() {
    // Goes through the stored world_ instead of looking the world up again, and does nothing while
    // that is null.
    if (world_) world_->RemoveJoint(*this);
}

} // namespace tv
