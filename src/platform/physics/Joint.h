#pragma once

#include <limits>
#include <memory>

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <LinearMath/btTransform.h>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"


namespace tv {

class PhysicsWorld;
class Rigidbody;

/// Base of the joints. A joint sits on an object with a Rigidbody and ties it to
/// `connectedBody` (or to the world when that is null). It breaks, and destroys itself,
/// when the force it carries exceeds `breakForce` or the torque about its anchor exceeds
/// `breakTorque`.
class Joint : public Component {
    TV_COMPONENT(Joint, Component)
public:
    ~Joint() override;
    static void Reflect(TypeBuilder<Joint>& b);

    /// The other body; null ties this one to the world.
    Ref<Rigidbody> connectedBody;
    /// Joint point in this object's local frame, metres.
    Vector3 anchor{0.f};
    /// Joint point in the connected object's local frame (world frame without one), metres.
    /// Filled from the current pose when the joint is first built, if auto-configured.
    Vector3 connectedAnchor{0.f};
    bool autoConfigureConnectedAnchor = true;
    /// Force in N above which the joint breaks (infinity: never).
    float breakForce = std::numeric_limits<float>::infinity();
    /// Torque about the anchor in N·m above which the joint breaks.
    float breakTorque = std::numeric_limits<float>::infinity();
    /// Whether the two bodies still collide with each other.
    bool enableCollision = false;

    bool isBroken() const { return broken_; }
    /// Force and torque (about the anchor) the joint applied to this body in the last step.
    Vector3 currentForce() const { return force_; }
    Vector3 currentTorque() const { return torque_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Joint() = default;
    /// Makes the Bullet constraint; frames are in each body's Bullet frame, with the joint's
    /// axis along the frames' Z.
    virtual std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                                const btTransform& frameB) = 0;
    /// The joint's main axis in this object's local frame.
    virtual Vector3 localAxis() const { return {1.f, 0.f, 0.f}; }
    /// Called before each step's integration (springs add their torques here).
    virtual void BeforeStep(float dt) {}
    btTypedConstraint* constraint() const { return constraint_.get(); }
    Rigidbody* body() const { return bodyA_; }
    Rigidbody* connected() const { return bodyB_; }
    /// Rebuild the constraint before the next step (a setting changed).
    void MarkDirty() { dirty_ = true; }

private:
    friend class PhysicsWorld;
    std::unique_ptr<btTypedConstraint> constraint_;
    std::unique_ptr<btJointFeedback> feedback_;
    PhysicsWorld* world_ = nullptr;
    Rigidbody* bodyA_ = nullptr;
    Rigidbody* bodyB_ = nullptr;
    btTransform builtComA_, builtComB_;
    btTransform frameA_;
    bool configured_ = false;
    bool broken_ = false;
    bool dirty_ = true;
    bool reportedNoBody_ = false;
    Vector3 force_{0.f}, torque_{0.f};
};

} // namespace tv
