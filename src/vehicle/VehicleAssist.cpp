/*
 * Detects a car that has come to rest on its side or roof, optionally applies a roll torque, and
 * sets it upright after a delay. Each physics step first advances the timer from the previous
 * step's result, then runs the check that refreshes rolledOver. The check relies on the speed,
 * tilt and wheel count that VehicleParent publishes.
 */
#include "vehicle/VehicleAssist.h"

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/Motor.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(VehicleAssist)

void VehicleAssist::Reflect(TypeBuilder<VehicleAssist>& b) {
    b.Field("rolloverTimeReset", &VehicleAssist::rolloverTimeReset)
        .Field("rolledOverTime", &VehicleAssist::rolledOverTime)
        .Field("autoRollOver", &VehicleAssist::autoRollOver)
        .Field("steerRollOver", &VehicleAssist::steerRollOver)
        .Field("rolledOver", &VehicleAssist::rolledOver)
        .Field("rollCheckDistance", &VehicleAssist::rollCheckDistance)
        .Field("rollOverForce", &VehicleAssist::rollOverForce)
        .Field("rollSpeedThreshold", &VehicleAssist::rollSpeedThreshold)
        .Sequence("ResetRotation", &VehicleAssist::ResetRotation);
}

void VehicleAssist::Start() {
    vp_ = GetComponent<VehicleParent>();
    rb_ = GetComponent<Rigidbody>();
    motor_ = GetComponentInChildren<Motor>();
}

void VehicleAssist::FixedUpdate() {
    if (!vp_ || !rb_) return;
    // One step that is not rolled over puts the timer back to 0, so the delay counts uninterrupted
    // time only.
    rolledOverTime = rolledOver ? rolledOverTime + static_cast<float>(time().deltaTime) : 0.f;
    // Started on every step that passes, as each waits its own step.
    if (rolledOverTime > rolloverTimeReset && rolloverTimeReset >= 0.f) StartSequence(ResetRotation(), "ResetRotation");
    const bool destructing = motor_ && motor_->isDestructing;
    if ((autoRollOver || steerRollOver) && !destructing) RollOverCheck();
}

void VehicleAssist::RollOverCheck() {
    VehicleParent& car = *vp_;
    rolledOver = false;
    // An upDot of 0.8 is a tilt of about 37 degrees; anything closer to upright is not a
    // roll-over. These cheap tests come first and spare the rays.
    if (car.groundedWheels > 2 || car.velMag >= rollSpeedThreshold || car.upDot >= 0.8f || rollCheckDistance <= 0.f)
        return;
    PhysicsWorld& world = PhysicsWorld::Of(engine());
    const Vector3 from = transform().position();
    RaycastHit hit;
    const std::uint32_t mask = GlobalControl::groundMaskStatic;
    if (!Physics::Raycast(world, from, car.upDir, hit, rollCheckDistance, mask) &&
        !Physics::Raycast(world, from, car.rightDir, hit, rollCheckDistance, mask) &&
        !Physics::Raycast(world, from, -car.rightDir, hit, rollCheckDistance, mask))
        return;
    rolledOver = true;
    Rigidbody& body = *rb_;
    const Vector3 roll = transform().TransformDirection(Vector3(0.f, 0.f, 1.f));
    // Steering takes precedence; the automatic push acts only while the steering is centred or
    // steerRollOver is off.
    if (steerRollOver && car.steerInput != 0.f)
        body.AddTorque(roll * (-car.steerInput * rollOverForce), ForceMode::Acceleration);
    else if (autoRollOver)
        body.AddTorque(roll * (rollOverForce * (car.rightDot >= 0.f ? -1.f : 1.f)), ForceMode::Acceleration);
}

Sequence VehicleAssist::ResetRotation() {
    co_await NextPhysicsStep{};
    Transform& t = transform();
    // Only the heading survives: pitch and roll become 0. Clearing both velocities below keeps the
    // old tumble from carrying on after the move.
    t.SetEulerAngles(Vector3(0.f, t.eulerAngles().y, 0.f));
    t.SetPosition(t.position() + Vector3(0.f, 1.f, 0.f));
    if (Rigidbody* body = rb_.get()) {
        body->SetVelocity(Vector3(0.f));
        body->SetAngularVelocity(Vector3(0.f));
    }
}

} // namespace tv
