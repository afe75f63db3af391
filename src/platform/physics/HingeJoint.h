#pragma once

#include "platform/physics/Joint.h"

namespace tv {

template <class T> class TypeBuilder;

/// Angle range of a hinge, degrees, min <= max, within -180..180.
struct JointLimits {
    float min = 0.f;
    float max = 0.f;
    static void Reflect(TypeBuilder<JointLimits>& b);
};

/// Spring pulling a hinge towards a target angle.
struct JointSpring {
    /// Stiffness, N·m per radian, >= 0.
    float spring = 0.f;
    /// Damping, N·m·s per radian, >= 0.
    float damper = 0.f;
    /// Rest angle, degrees.
    float targetPosition = 0.f;
    static void Reflect(TypeBuilder<JointSpring>& b);
};

/// Lets the body turn about one axis through the anchor, with optional limits and spring.
class HingeJoint : public Joint {
    TV_COMPONENT(HingeJoint, Joint)
public:
    static void Reflect(TypeBuilder<HingeJoint>& b);

    /// Hinge axis in this object's local frame (need not be unit length; not zero).
    Vector3 axis{1.f, 0.f, 0.f};
    bool useLimits = false;
    JointLimits limits;
    bool useSpring = false;
    JointSpring spring;

    /// Angle of this body about the axis relative to the connected one, degrees (0 at creation).
    float angle() const;
    /// Rate of that angle, degrees per second.
    float velocity() const;

protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                        const btTransform& frameB) override;
    Vector3 localAxis() const override { return axis; }
    void BeforeStep(float dt) override;

private:
    Vector3 WorldAxis() const;
};

} // namespace tv
