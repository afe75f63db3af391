/*
 * Keeps one Bullet rigid body in step with its game object's pose, colliders and mass settings,
 * and collects forces for the physics world to integrate. Bullet's transform sits at the centre of
 * mass with its axes along the principal inertia axes, so object poses are converted by
 * BodyFrameOf on the way in and by ObjectPoseOf on the way out. Changes to the mass frame go
 * through RecomputeMassProperties, which also shifts the compound's children into the new frame.
 * Jumps go through Teleport and Place, while MovePosition and MoveRotation only record a target.
 * Setters turn down non-finite input with a log line and leave the state unchanged.
 */
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

using physics::FromBt;
using physics::IsFinite;
using physics::Num;
using physics::Pose;
using physics::ToBt;

TV_DEFINE_COMPONENT(Rigidbody)

Rigidbody::Rigidbody() {
    // No bounding-volume tree over the children: a body has a handful of them, and a tree
    // costs a re-insertion every time a child moves (a car's wheel colliders, every step)
    // for no gain in the narrow phase, which meets the ground's whole bounds with all of them.
    compound_ = std::make_unique<physics::BodyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(), ToBt(inertia_ * mass_));
    // Damping in Bullet would slow the body a second time on top of our own drag.
    info.m_linearDamping = 0.f;
    info.m_angularDamping = 0.f;
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    body_ = std::make_unique<btRigidBody>(info);
    // Our step integrates forces, gravity and drag; Bullet only solves and moves.
    body_->setFlags(BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0, 0, 0));
    // This flag makes Bullet call the contact-added callback for contacts of this body.
    body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    tag_.body = this;
    // Leads from a Bullet object back to this component. The tag is a member, so its address holds
    // only while the component stays where it is.
    body_->setUserPointer(&tag_);
}

Rigidbody::~Rigidbody() = default;

// Members that must reach Bullet or be checked go through their setters; plain fields have nothing
// to push at the moment they change.
void Rigidbody::Reflect(TypeBuilder<Rigidbody>& b) {
    b.Property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetKinematic)
        .Property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::SetCenterOfMass)
        .Field("interpolation", &Rigidbody::interpolation)
        .Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .Method("Sleep", &Rigidbody::Sleep)
        .Method("WakeUp", &Rigidbody::WakeUp);
}

std::string Rigidbody::Describe() const { return "Rigidbody on '" + gameObject().name + "'"; }

void Rigidbody::Refuse(const std::function<std::string()>& what) const {
    Log::error(Describe() + ": " + what() + " refused");
}

// ---------------------------------------------------------------- mass properties

void Rigidbody::SetMass(float kg) {
    // Zero has to be refused: Bullet takes a zero mass as immovable, and the rescaling below
    // divides by the previous mass.
    if (!IsFinite(kg) || kg <= 0.f) {
        Log::error(Describe() + ": mass " + Num(kg) + " refused, kept " + Num(mass_));
        return;
    }
    // For an unchanged shape, inertia is proportional to mass: going from 2 kg to 6 kg triples it,
    // with no walk over the colliders. This must run before `mass_` is overwritten. An assigned
    // tensor stays as it is.
    if (inertiaAuto_) inertia_ *= kg / mass_;
    mass_ = kg;
    ApplyMassProperties();
}

void Rigidbody::ApplyMassProperties() {
    // A kinematic body gets zero mass so the solver cannot push it. `mass_` and `inertia_` keep
    // their values and apply again once the body is dynamic.
    if (kinematic_) {
        body_->setMassProps(0.f, btVector3(0, 0, 0));
    } else {
        body_->setMassProps(mass_, ToBt(inertia_));
        body_->setCollisionFlags(body_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    }
    // Bullet caches the inverse inertia in world axes, which stays stale until it is recomputed
    // from the new values.
    body_->updateInertiaTensor();
}

// Lets the getters below answer with colliders still waiting to be placed. When both the centre
// and the inertia are assigned, colliders cannot change the answer and the sync is skipped.
void Rigidbody::AttachPendingColliders() const {
    if (world_ && (comAuto_ || inertiaAuto_)) world_->SyncTransforms();
}

Vector3 Rigidbody::centerOfMass() const {
    AttachPendingColliders();
    return com_;
}

Vector3 Rigidbody::inertiaTensor() const {
    AttachPendingColliders();
    return inertia_;
}

Quaternion Rigidbody::inertiaTensorRotation() const {
    AttachPendingColliders();
    return inertiaRotation_;
}

// The assigned centre holds until ResetCenterOfMass. The recompute is needed even so, because
// automatic inertia is measured about this point and the children are placed relative to it.
void Rigidbody::SetCenterOfMass(Vector3 local) {
    if (!IsFinite(local)) return Refuse([&] { return std::string("centre of mass " + Num(local)); });
    com_ = local;
    comAuto_ = false;
    RecomputeMassProperties();
}

void Rigidbody::ResetCenterOfMass() {
    comAuto_ = true;
    RecomputeMassProperties();
}

// Moments along the axes given by `inertiaRotation_`. Tensor and rotation share one automatic
// flag, so assigning either also holds the other at its current value until ResetInertiaTensor.
void Rigidbody::SetInertiaTensor(Vector3 m) {
    if (!IsFinite(m) || m.x <= 0.f || m.y <= 0.f || m.z <= 0.f) return Refuse([&] { return std::string("inertia tensor " + Num(m)); });
    inertia_ = m;
    inertiaAuto_ = false;
    RecomputeMassProperties();
}

void Rigidbody::SetInertiaTensorRotation(Quaternion q) {
    // A quaternion this short has no usable direction to normalise.
    if (!IsFinite(q) || glm::length(q) < 1e-6f) return Refuse([&] { return std::string("inertia tensor rotation"); });
    inertiaRotation_ = glm::normalize(q);
    inertiaAuto_ = false;
    RecomputeMassProperties();
}

void Rigidbody::ResetInertiaTensor() {
    inertiaAuto_ = true;
    RecomputeMassProperties();
}

void Rigidbody::RecomputeMassProperties() {
    // Keep the object where it is while the body frame moves under it.
    const Pose objectPose = inWorld_ ? ObjectPoseOf(body_->getWorldTransform()) : writtenPose_;

    float totalVolume = 0.f;
    btVector3 weighted(0, 0, 0);
    // Volume-weighted mean of the child origins: volumes 1 and 3 at x = 0 and x = 4 give 12 / 4 =
    // 3.
    for (Collider* c : colliders_) {
        const float v = c->Volume(c->builtScale_);
        totalVolume += v;
        weighted += c->localPose_.getOrigin() * v;
    }
    if (comAuto_) com_ = totalVolume > 0.f ? FromBt(weighted / totalVolume) : Vector3(0.f);

    if (inertiaAuto_) {
        if (totalVolume > 0.f) {
            btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
            for (Collider* c : colliders_) {
                // Mass is shared out by volume, as if the density were uniform. With 8 kg, the two
                // children of volume 1 and 3 get 2 kg and 6 kg.
                const float m = mass_ * c->Volume(c->builtScale_) / totalVolume;
                btVector3 principal(0, 0, 0);
                if (m > 0.f) c->shape_->calculateLocalInertia(m, principal);
                const btMatrix3x3& r = c->localPose_.getBasis();
                // Turns the child's principal moments from its own axes into the object's (R ·
                // diag · Rᵀ), so that children turned differently can be summed.
                btMatrix3x3 local = r.scaled(principal) * r.transpose();
                const btVector3 d = c->localPose_.getOrigin() - ToBt(com_);
                const float d2 = d.length2();
                // Parallel-axis term, d²·I − d·dᵀ, for a child away from the centre of mass.
                // Children of 2 kg and 6 kg at x offsets −3 and 1 add 2·9 + 6·1 = 24 about y and
                // z, and nothing about x.
                btMatrix3x3 shift(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),  //
                                  -d.y() * d.x(), d2 - d.y() * d.y(), -d.y() * d.z(),  //
                                  -d.z() * d.x(), -d.z() * d.y(), d2 - d.z() * d.z());
                for (int i = 0; i < 3; ++i) sum[i] += local[i] + shift[i] * m;
            }
            btMatrix3x3 rot;
            // Leaves the principal moments on the diagonal of `sum` and their axes in `rot`, the
            // form Bullet needs since it stores only three moments.
            sum.diagonalize(rot, 1e-9f, 32);
            // The floor keeps each moment positive; Bullet reads a zero moment as no rotation
            // about that axis.
            inertia_ = Vector3(std::max(sum[0][0], 1e-6f), std::max(sum[1][1], 1e-6f), std::max(sum[2][2], 1e-6f));
            btQuaternion q;
            rot.getRotation(q);
            inertiaRotation_ = glm::normalize(FromBt(q));
        } else {
            // With no volume to measure, the body turns like a solid one-metre cube: 12 kg gives 2
            // on each axis.
            inertia_ = Vector3(mass_ / 6.f);
            inertiaRotation_ = Quaternion(1.f, 0.f, 0.f, 0.f);
        }
    }

    const btTransform newComFrame(ToBt(inertiaRotation_), ToBt(com_));
    const bool frameMoved = !(newComFrame == comFrame_);
    comFrame_ = newComFrame;
    toBody_ = comFrame_.inverse();
    const btTransform& toBody = toBody_;
    // Child index and position in `colliders_` must match. The bounds are recalculated once after
    // the loop rather than for each child.
    for (std::size_t i = 0; i < colliders_.size(); ++i)
        compound_->updateChildTransform(static_cast<int>(i), toBody * colliders_[i]->localPose_, false);
    compound_->recalculateLocalAabb();
    ApplyMassProperties();
    // Re-placing the body round-trips its pose through floats; do it only when the centre
    // of mass really moved, so child colliders moving every step add no noise.
    if (frameMoved || !inWorld_) {
        // `objectPose` was taken before `comFrame_` changed, so converting it back here moves the
        // body frame and leaves the object in place.
        const btTransform frame = BodyFrameOf(objectPose);
        body_->setWorldTransform(frame);
        body_->setInterpolationWorldTransform(frame);
    }
    body_->updateInertiaTensor();
    if (world_ && inWorld_) world_->UpdateAabb(*this);
}

// ---------------------------------------------------------------- state

Vector3 Rigidbody::velocity() const { return FromBt(body_->getLinearVelocity()); }
Vector3 Rigidbody::angularVelocity() const { return FromBt(body_->getAngularVelocity()); }

void Rigidbody::SetVelocity(Vector3 v) {
    if (!IsFinite(v)) return Refuse([&] { return std::string("velocity " + Num(v)); });
    // The factor drops frozen axes: (1, 2, 3) with Y frozen becomes (1, 0, 3).
    body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
    // Setting zero does not wake a sleeping body.
    if (v != Vector3(0.f)) body_->activate();
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!IsFinite(w)) return Refuse([&] { return std::string("angular velocity " + Num(w)); });
    body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
    if (w != Vector3(0.f)) body_->activate();
}

Vector3 Rigidbody::worldCenterOfMass() const { return FromBt(body_->getWorldTransform().getOrigin()); }

void Rigidbody::SetConstraints(RigidbodyConstraints flags) {
    constraints_ = flags;
    ApplyFactors();
}

void Rigidbody::ApplyFactors() {
    auto f = [&](RigidbodyConstraints flag) { return HasFlag(constraints_, flag) ? 0.f : 1.f; };
    using C = RigidbodyConstraints;
    body_->setLinearFactor(btVector3(f(C::FreezePositionX), f(C::FreezePositionY), f(C::FreezePositionZ)));
    body_->setAngularFactor(btVector3(f(C::FreezeRotationX), f(C::FreezeRotationY), f(C::FreezeRotationZ)));
    // Bullet applies the factors to impulses, not to velocity already present, so without this the
    // body would keep drifting along a newly frozen axis.
    body_->setLinearVelocity(body_->getLinearVelocity() * body_->getLinearFactor());
    body_->setAngularVelocity(body_->getAngularVelocity() * body_->getAngularFactor());
}

void Rigidbody::SetKinematic(bool k) {
    if (k == kinematic_) return;
    kinematic_ = k;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    // AddForce and AddTorque ignore kinematic bodies, so anything queued before the switch is
    // dropped here instead of acting after a later switch back.
    force_ = acceleration_ = impulse_ = velocityChange_ = Vector3(0.f);
    torque_ = angularAcceleration_ = angularImpulse_ = angularVelocityChange_ = Vector3(0.f);
    hasForces_ = false;
    // In the world the body must be re-entered to take up its new flags; outside it, the mass
    // properties suffice.
    if (world_ && inWorld_) world_->ReinsertBody(*this);
    else ApplyMassProperties();
}

void Rigidbody::Sleep() {
    // A child collider moved before this call wakes the body when it is placed; place it
    // now, so the body stays asleep.
    if (world_) world_->SyncTransforms();
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    // A kinematic body is only stopped; its activation state is left alone.
    if (!kinematic_) body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // The forced form of activate also acts on kinematic objects, hence the explicit check. A
    // frozen body is not woken here; Place releases it.
    if (!kinematic_ && !frozen_) body_->activate(true);
}

bool Rigidbody::IsSleeping() const { return body_->getActivationState() == ISLAND_SLEEPING; }

// ---------------------------------------------------------------- forces

void Rigidbody::WakeForForce() {
    // Reached for a zero force too, so that also wakes the body.
    hasForces_ = true;
    if (IsSleeping()) body_->activate(true);
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (!IsFinite(f)) return Refuse([&] { return std::string("AddForce with force " + Num(f)); });
    if (kinematic_) return;
    // Each mode has its own sum, because mass and step length enter each differently. Calls add
    // up, and no velocity changes here.
    switch (mode) {
    case ForceMode::Force: force_ += f; break;
    case ForceMode::Acceleration: acceleration_ += f; break;
    case ForceMode::Impulse: impulse_ += f; break;
    case ForceMode::VelocityChange: velocityChange_ += f; break;
    }
    WakeForForce();
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) { AddForce(transform().TransformDirection(f), mode); }

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (!IsFinite(t)) return Refuse([&] { return std::string("AddTorque with torque " + Num(t)); });
    if (kinematic_) return;
    switch (mode) {
    case ForceMode::Force: torque_ += t; break;
    case ForceMode::Acceleration: angularAcceleration_ += t; break;
    case ForceMode::Impulse: angularImpulse_ += t; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += t; break;
    }
    WakeForForce();
}

void Rigidbody::AddRelativeTorque(Vector3 t, ForceMode mode) { AddTorque(transform().TransformDirection(t), mode); }

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
    if (!IsFinite(f) || !IsFinite(p)) return Refuse([&] { return std::string("AddForceAtPosition with force " + Num(f) + " at " + Num(p)); });
    if (kinematic_) return;
    AddForce(f, mode);
    // The lever arm starts at the centre of mass, so a push through that point causes no spin.
    const Vector3 r = p - worldCenterOfMass();
    switch (mode) {
    case ForceMode::Force: torque_ += glm::cross(r, f); break;
    // Acceleration modes are turned into a force before taking the torque: 2 kg with f = (0, 3, 0)
    // at r = (1, 0, 0) gives 6 about z. The result therefore joins the mass-dependent sums, not
    // `angularAcceleration_`.
    case ForceMode::Acceleration: torque_ += glm::cross(r, f * mass_); break;
    case ForceMode::Impulse: angularImpulse_ += glm::cross(r, f); break;
    case ForceMode::VelocityChange: angularImpulse_ += glm::cross(r, f * mass_); break;
    }
}

Vector3 Rigidbody::GetPointVelocity(Vector3 p) const {
    // Spin adds ω × r: turning at 2 rad/s about y, a point 1 m along x gains −2 m/s in z.
    const btVector3 r = ToBt(p) - body_->getWorldTransform().getOrigin();
    return FromBt(body_->getLinearVelocity() + body_->getAngularVelocity().cross(r));
}

Vector3 Rigidbody::GetRelativePointVelocity(Vector3 local) const {
    // `local` is in the object's frame, so it passes through the centre-of-mass frame before the
    // body's world transform.
    return GetPointVelocity(physics::FromBt(body_->getWorldTransform() * toBody_ * ToBt(local)));
}

// ---------------------------------------------------------------- pose

Vector3 Rigidbody::position() const { return ObjectPoseOf(body_->getWorldTransform()).position; }
Quaternion Rigidbody::rotation() const { return ObjectPoseOf(body_->getWorldTransform()).rotation; }

void Rigidbody::SetPosition(Vector3 p) {
    if (!IsFinite(p)) return Refuse([&] { return std::string("position " + Num(p)); });
    Teleport({p, rotation()}, true);
}

void Rigidbody::SetRotation(Quaternion q) {
    if (!IsFinite(q) || glm::length(q) < 1e-6f) return Refuse([&] { return std::string("rotation"); });
    Teleport({position(), glm::normalize(q)}, true);
}

void Rigidbody::MovePosition(Vector3 p) {
    if (!IsFinite(p)) return Refuse([&] { return std::string("MovePosition to " + Num(p)); });
    // The first call of a pair fills the target with the current pose, so moving only the position
    // keeps the rotation. A second call keeps what the first one set, in either order.
    if (!pendingMove_) moveTarget_ = {position(), rotation()};
    moveTarget_.position = p;
    pendingMove_ = true;
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!IsFinite(q) || glm::length(q) < 1e-6f) return Refuse([&] { return std::string("MoveRotation"); });
    if (!pendingMove_) moveTarget_ = {position(), rotation()};
    moveTarget_.rotation = glm::normalize(q);
    pendingMove_ = true;
}

// A dynamic body keeps its velocity through the jump.
void Rigidbody::Teleport(const Pose& pose, bool writeTransform) {
    Place(pose, writeTransform);
    // Bullet derives a kinematic body's velocity from where it was to where it is; a jump
    // is no motion, so nothing is swept or pushed on the way and the body lands at rest.
    if (kinematic_) {
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        ++putDowns_;
    }
}

void Rigidbody::Place(const Pose& pose, bool writeTransform) {
    const btTransform frame = BodyFrameOf(pose);
    body_->setWorldTransform(frame);
    body_->setInterpolationWorldTransform(frame);
    body_->updateInertiaTensor();
    // Making both poses equal leaves interpolation nothing to blend across the jump.
    previousPose_ = currentPose_ = pose;
    if (frozen_) {
        frozen_ = false;
        // The forced call is needed because setActivationState does not leave Bullet's disabled
        // states.
        body_->forceActivationState(kinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    }
    if (world_ && inWorld_) {
        world_->UpdateAabb(*this);
        world_->PlaceTriggers(*this);
    }
    // Without the write, the pose is only recorded in `writtenPose_`, which is also where
    // RecomputeMassProperties finds the object while the body is outside the world.
    if (writeTransform && world_) world_->WriteBodyPose(*this, pose);
    else writtenPose_ = pose;
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(engine()).AddBody(*this); }

void Rigidbody::OnDisable() {
    // Uses the stored world rather than `Of`, so disabling never creates a physics world.
    if (world_) world_->RemoveBody(*this);
}

} // namespace tv
