/*
 * Ties two Bullet bodies together at one point: the constraint is built from the origins of both
 * anchor frames, and the frames' rotations are dropped.
 */
#include "platform/physics/PointJoint.h"

#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(PointJoint)

std::unique_ptr<btTypedConstraint> PointJoint::CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& fa,
                                                                const btTransform& fb) {
    return std::make_unique<btPoint2PointConstraint>(a, b, fa.getOrigin(), fb.getOrigin());
}

} // namespace tv
