/*
 * Wraps Bullet's hinge constraint, reports its angle and rate in degrees and drives the optional
 * spring with torques added before a step. Rate and spring both use the axis read from the live
 * constraint, so they follow the body as it turns.
 */
#include "platform/physics/HingeJoint.h"

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

TV_DEFINE_COMPONENT(HingeJoint)

void JointLimits::Reflect(TypeBuilder<JointLimits>& b) { b.Field("min", &JointLimits::min).Field("max", &JointLimits::max); }

void JointSpring::Reflect(TypeBuilder<JointSpring>& b) {
    b.Field("spring", &JointSpring::spring).Field("damper", &JointSpring::damper).Field("targetPosition", &JointSpring::targetPosition);
}

void HingeJoint::Reflect(TypeBuilder<HingeJoint>& b) {
    b.Field("axis", &HingeJoint::axis)
        .Field("useLimits", &HingeJoint::useLimits)
        .Field("limits", &HingeJoint::limits)
        .Field("useSpring", &HingeJoint::useSpring)
        .Field("spring", &HingeJoint::spring);
}

std::unique_ptr<btTypedConstraint> HingeJoint::CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& fa,
                                                                const btTransform& fb) {
    auto hinge = std::make_unique<btHingeConstraint>(a, b, fa, fb, false);
    // Limits are given to Bullet only here, in radians; changing them later has no effect on an
    // existing constraint.
    if (useLimits) hinge->setLimit(limits.min * math::kDeg2Rad, limits.max * math::kDeg2Rad, 0.9f, 0.3f, 1.f);
    return hinge;
}

float HingeJoint::angle() const {
    auto* hinge = static_cast<btHingeConstraint*>(constraint());
    if (!hinge) return 0.f;
    // Bullet's hinge angle is the turn of body A (this one) relative to B about the axis.
    return hinge->getHingeAngle() * math::kRad2Deg;
}

// The hinge axis is the Z column of the constraint's frame in body A, turned into world space. It
// needs an existing constraint, which callers check first.
Vector3 HingeJoint::WorldAxis() const {
    auto* hinge = static_cast<btHingeConstraint*>(constraint());
    return physics::FromBt(hinge->getRigidBodyA().getWorldTransform().getBasis() * hinge->getAFrame().getBasis().getColumn(2));
}

float HingeJoint::velocity() const {
    if (!constraint()) return 0.f;
    const Vector3 ax = WorldAxis();
    Vector3 w = body()->angularVelocity();
    // Without a connected body the other side is the world, which does not turn.
    if (connected()) w -= connected()->angularVelocity();
    return glm::dot(w, ax) * math::kRad2Deg;
}

void HingeJoint::BeforeStep(float) {
    if (!useSpring || !constraint()) return;
    const Vector3 ax = WorldAxis();
    // Stiffness and damping are per radian, hence the conversion. With spring 100, no damper,
    // angle 30 and target 0 the torque is about -52.4 N·m, back towards the target.
    const float torque = -spring.spring * (angle() - spring.targetPosition) * math::kDeg2Rad -
                         spring.damper * velocity() * math::kDeg2Rad;
    if (torque == 0.f) return;
    body()->AddTorque(ax * torque);
    // The opposite torque on the other body keeps the spring from adding angular momentum to the
    // pair.
    if (connected()) connected()->AddTorque(-ax * torque);
}

} // namespace tv
