/*
 * Builds Bullet's fixed constraint from the two bodies and the joint frames it is given, and
 * passes ownership to the caller.
 */
#include "platform/physics/FixedJoint.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(FixedJoint)

std::unique_ptr<btTypedConstraint> FixedJoint::CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& fa,
                                                                const btTransform& fb) {
    return std::make_unique<btFixedConstraint>(a, b, fa, fb);
}

} // namespace tv
