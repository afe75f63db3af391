#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btTransform.h>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/BodyShape.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsTag.h"


namespace tv {

class Collider;
class PhysicsWorld;

/// How AddForce and friends change the velocity.
enum class ForceMode {
    Force,          ///< N: Δv = F·dt/m at the next step
    Acceleration,   ///< m/s²: Δv = a·dt, whatever the mass
    Impulse,        ///< N·s: Δv = J/m
    VelocityChange  ///< m/s: Δv = v, whatever the mass
};

/// Whether per-frame code and rendering see the body's pose between the last two steps.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };

/// Freezes motion along or about world axes; combine with |.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = 0x7Eu,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

/// Puts its object (and the colliders on it and its children) under physics. Each step:
/// v += (F/m + g)·dt and ω += I⁻¹·τ·dt from the accumulated forces, then drag
/// v ×= max(0, 1 − drag·dt), ω ×= max(0, 1 − angularDrag·dt), then the solver and the
/// position update. Reads inside a step see the velocities of the last step.
class Rigidbody : public Component {
    TV_COMPONENT(Rigidbody, Component)
public:
    Rigidbody();
    ~Rigidbody() override;
    static void Reflect(TypeBuilder<Rigidbody>& b);

    /// Linear drag, 1/s, >= 0 (negative values act as 0).
    float drag = 0.f;
    /// Angular drag, 1/s, >= 0.
    float angularDrag = 0.05f;
    /// Whether world gravity accelerates the body.
    bool useGravity = true;
    /// Cap on |ω|, rad/s, > 0.
    float maxAngularVelocity = 7.f;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

    /// Mass in kg, > 0. Zero, negative or non-finite values are refused with a log line.
    float mass() const { return mass_; }
    void SetMass(float kg);

    /// World velocity of the centre of mass, m/s.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    /// World angular velocity, rad/s.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);

    /// Centre of mass in the object's local frame, metres. Computed from the colliders
    /// until set; setting it never moves the object.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    /// Goes back to the centre of mass computed from the colliders.
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    /// Principal moments of inertia, kg·m², each > 0, about axes rotated by
    /// inertiaTensorRotation from the object's. Computed from the colliders (uniform
    /// density) until set, then kept through later changes of mass or centre of mass.
    Vector3 inertiaTensor() const;
    void SetInertiaTensor(Vector3 principalMoments);
    Quaternion inertiaTensorRotation() const;
    void SetInertiaTensorRotation(Quaternion q);
    void ResetInertiaTensor();

    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints flags);

    /// A kinematic body ignores forces and goes where it is put: MovePosition sweeps it there
    /// and pushes dynamic bodies in the way; a transform write teleports it there at rest.
    /// Switching either way zeroes both velocities.
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    /// Set when the body's state went non-finite; it is frozen until teleported.
    bool isFrozen() const { return frozen_; }

    // Forces accumulate until the next step integrates them; any of them wakes the body.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    /// Force at a world point: adds the force and the torque (p − world centre of mass) × F
    /// (for Acceleration and VelocityChange, of the mass-scaled force).
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    /// Torque in N·m (Force), N·m·s (Impulse), or rad/s² / rad/s for the mass-free modes.
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
    /// Acceleration-mode forces and torques (world axes, m/s^2 and rad/s^2) added since the
    /// last step: what the next step integrates of that mode. For tests and diagnostics.
    Vector3 pendingAcceleration() const { return acceleration_; }
    Vector3 pendingAngularAcceleration() const { return angularAcceleration_; }

    /// v + ω × (p − world centre of mass), m/s.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    /// The same for a point given in the object's local frame.
    Vector3 GetRelativePointVelocity(Vector3 localPoint) const;

    /// The true pose of the object from the last step (not interpolated).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleport: the object jumps there at once (queries see it). A dynamic body keeps its
    /// velocities; a kinematic one is at rest there (both velocities zero), as after a
    /// write to its transform.
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    /// Moves there during the next step: a kinematic body sweeps and pushes what is in the
    /// way; a dynamic one is placed there.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);
    /// Put-downs so far: teleports while kinematic (SetPosition, SetRotation or a write to the
    /// object's transform that reached the physics world; not MovePosition), each of which
    /// lands the body at rest. A dynamic body's teleport keeps its motion and is not counted.
    /// Counts up by one each and wraps; a component that keeps the last value it saw learns
    /// that the body was put somewhere else since (a respawn, an AI put-down).
    std::uint32_t putDownCount() const { return putDowns_; }

    void OnEnable() override;
    void OnDisable() override;

    /// Bullet's body (advanced use: joints, debugging). Its origin is the centre of mass.
    btRigidBody& bulletBody() { return *body_; }

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class Joint;
    friend struct PhysicsTag;
    friend class Physics;

    std::string Describe() const;
    /// Logs a refused call; the text is only built when something is refused.
    void Refuse(const std::function<std::string()>& what) const;
    void ApplyMassProperties();
    /// Attaches colliders added since the last step, so computed mass properties are read
    /// from the colliders the body has now (a car freezes its inertia in its first frame).
    void AttachPendingColliders() const;
    void RecomputeMassProperties();
    void ApplyFactors();
    /// Object pose <-> Bullet centre-of-mass frame.
    btTransform BodyFrameOf(const physics::Pose& objectPose) const { return physics::ToBt(objectPose) * comFrame_; }
    physics::Pose ObjectPoseOf(const btTransform& bodyFrame) const {
        return physics::FromBt(bodyFrame * toBody_);
    }
    /// A teleport: placed there; when kinematic, also at rest and counted as a put-down.
    void Teleport(const physics::Pose& pose, bool writeTransform);
    /// Puts the body there at once, keeping its velocities.
    void Place(const physics::Pose& pose, bool writeTransform);
    void WakeForForce();

    float mass_ = 1.f;
    Vector3 com_{0.f};
    bool comAuto_ = true;
    Vector3 inertia_{1.f / 6.f};
    Quaternion inertiaRotation_{1.f, 0.f, 0.f, 0.f};
    bool inertiaAuto_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool kinematic_ = false;
    bool frozen_ = false;
    std::uint32_t putDowns_ = 0;

    std::unique_ptr<physics::BodyShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    btTransform comFrame_ = btTransform::getIdentity();  // object frame -> Bullet body frame
    btTransform toBody_ = btTransform::getIdentity();    // comFrame_.inverse(), kept with it
    std::vector<Collider*> colliders_;                   // compound children, in order
    std::vector<Collider*> triggers_;                    // triggers riding on this body
    bool boundsLoose_ = false;  // the compound's bounds still enclose its moved children, not tightly
    // What the sync reads to find the children moved by a write: every transform between a
    // child and this body (each once), with the children whose chain holds it, so a query
    // reads a few stamps instead of walking each child's chain through scattered objects.
    struct ChainLink {
        const Transform* transform;
        std::uint64_t children;  // bits by child index
    };
    std::vector<ChainLink> chainLinks_;
    std::uint64_t waitingChildren_ = 0;  // children listed as waiting, bits by child index
    // A body whose chain-linked children all may wait for a sync waits whole: its children's
    // chains written after `childrenWaitSince_` are looked at when a query that sees one of
    // `linkedLayers_` (or the step) comes, and not at every query before it.
    bool childrenWait_ = false;
    bool listedWaiting_ = false;  // in the world's list of bodies waiting whole
    std::uint64_t childrenWaitSince_ = 0;
    std::uint32_t linkedLayers_ = 0;                // layers of the children that have chain links
    std::uint64_t linkedLayerChanges_ = ~std::uint64_t{0};  // the engine's layer changes it was read at
    std::uint64_t linksHierarchy_ = 0;
    bool linksStale_ = true;
    PhysicsWorld* world_ = nullptr;
    bool inWorld_ = false;
    PhysicsTag tag_;

    // Accumulated until the next step.
    Vector3 force_{0.f}, acceleration_{0.f}, impulse_{0.f}, velocityChange_{0.f};
    Vector3 torque_{0.f}, angularAcceleration_{0.f}, angularImpulse_{0.f}, angularVelocityChange_{0.f};
    bool hasForces_ = false;

    Vector3 preSolverVelocity_{0.f};
    physics::Pose previousPose_, currentPose_, writtenPose_, shownPose_;
    bool showingInterpolated_ = false;
    bool pendingMove_ = false;
    physics::Pose moveTarget_;
};

} // namespace tv
