/*
 * Applies accelerations to a car's body on each physics step to help it drift, press it down, slow
 * its falls and turn it back over. FixedUpdate reads axes, speeds, inputs and wheel counts from
 * the car's VehicleParent, so those should be current when it runs. With a wheel down it sets
 * groundedFactor first, because SpinAssist, DriftPush and Downforce scale by it. RollOverCheck
 * runs late and leaves rolledOver for the next step, whose timer may then start ResetRotation.
 */
#include "vehicle/VehicleAssist.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/F.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/Motor.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(VehicleAssist)

void VehicleAssist::Reflect(TypeBuilder<VehicleAssist>& b) {
    b.Field("rolloverTimeReset", &VehicleAssist::rolloverTimeReset)
        .Field("rolledOverTime", &VehicleAssist::rolledOverTime)
        .Field("basedOnWheelsGrounded", &VehicleAssist::basedOnWheelsGrounded)
        .Field("groundedFactor", &VehicleAssist::groundedFactor)
        .Field("driftSpinAssist", &VehicleAssist::driftSpinAssist)
        .Field("driftSpinSpeed", &VehicleAssist::driftSpinSpeed)
        .Field("driftSpinExponent", &VehicleAssist::driftSpinExponent)
        .Field("autoSteerDrift", &VehicleAssist::autoSteerDrift)
        .Field("maxDriftAngle", &VehicleAssist::maxDriftAngle)
        .Field("targetDriftAngle", &VehicleAssist::targetDriftAngle)
        .Field("driftSpinCurve", &VehicleAssist::driftSpinCurve)
        .Field("driftPush", &VehicleAssist::driftPush)
        .Field("straightenAssist", &VehicleAssist::straightenAssist)
        .Field("downforce", &VehicleAssist::downforce)
        .Field("invertDownforceInReverse", &VehicleAssist::invertDownforceInReverse)
        .Field("applyDownforceInAir", &VehicleAssist::applyDownforceInAir)
        .Field("downforceCurve", &VehicleAssist::downforceCurve)
        .Field("autoRollOver", &VehicleAssist::autoRollOver)
        .Field("steerRollOver", &VehicleAssist::steerRollOver)
        .Field("rolledOver", &VehicleAssist::rolledOver)
        .Field("rollCheckDistance", &VehicleAssist::rollCheckDistance)
        .Field("rollOverForce", &VehicleAssist::rollOverForce)
        .Field("rollSpeedThreshold", &VehicleAssist::rollSpeedThreshold)
        .Field("angularDragOnJump", &VehicleAssist::angularDragOnJump)
        .Field("initialAngularDrag", &VehicleAssist::initialAngularDrag)
        .Field("angDragTime", &VehicleAssist::angDragTime)
        .Field("strinp", &VehicleAssist::strinp)
        .Field("fallSpeedLimit", &VehicleAssist::fallSpeedLimit)
        .Field("applyFallLimitUpwards", &VehicleAssist::applyFallLimitUpwards)
        .Sequence("ResetRotation", &VehicleAssist::ResetRotation);
}

void VehicleAssist::Start() {
    vp_ = GetComponent<VehicleParent>();
    rb_ = GetComponent<Rigidbody>();
    // A child named "engine" is preferred; otherwise the search covers the children for a Motor.
    // Without one, the roll-over help is simply never held back by a motor being destroyed.
    if (Transform* e = transform().Find("engine")) motor_ = e->gameObject().GetComponent<Motor>();
    if (!motor_) motor_ = GetComponentInChildren<Motor>();
    if (rb_) initialAngularDrag = rb_->angularDrag;
}

void VehicleAssist::FixedUpdate() {
    if (!vp_ || !rb_) return;
    VehicleParent& car = *vp_;
    // rolledOver is still the result of the previous step here. A single step with the flag off
    // sets the time back to 0, so the car must lie over without a break.
    rolledOverTime = rolledOver ? rolledOverTime + static_cast<float>(time().deltaTime) : 0.f;
    // Started on every step that passes, as each waits its own step.
    if (rolledOverTime > rolloverTimeReset && rolloverTimeReset >= 0.f) StartSequence(ResetRotation(), "ResetRotation");

    if (car.groundedWheels >= 1) {
        if (basedOnWheelsGrounded) {
            // Whole-number quotient: the help acts only with every wheel down.
            const int count = static_cast<int>(car.hover ? car.hoverWheels.size() : car.wheels.size());
            // The count test guards the integer division: three of four wheels down gives 0, four
            // of four gives 1, and a car without wheels gets 0.
            groundedFactor = count > 0 ? static_cast<float>(car.groundedWheels / count) : 0.f;
        } else {
            groundedFactor = 1.f;
        }
        // Rearmed on each grounded step, so the countdown in the branch below starts in full at
        // take-off.
        angDragTime = 20.f;
        if (driftSpinAssist > 0.f) {
            // Set before SpinAssist reads it as its gain. Both values are above 0, so the help
            // stays switched on, and the configured number matters just by being positive.
            driftSpinAssist = car.steerInput == 0.f ? 4.f : 2.f;
            SpinAssist();
        }
        if (driftPush > 0.f) DriftPush();
    } else if (angularDragOnJump) {
        angDragTime = std::max(angDragTime - static_cast<float>(time().timeScale) * TimeMaster::inverseFixedTimeFactor(engine()), 0.f);
        rb_->angularDrag = angDragTime > 0.f && car.upDot > 0.5f ? 1.25f : initialAngularDrag;
    }

    if (downforce > 0.f) Downforce();

    // While the motor is being destroyed the check is skipped, and rolledOver keeps its last
    // value.
    const bool destructing = motor_ && motor_->isDestructing;
    if ((autoRollOver || steerRollOver) && !destructing) RollOverCheck();

    // This brakes the car rather than clamping its speed. Falling at 30 m/s past a limit of 25
    // gives 30 m/s^2 upwards in the car's axes, which takes off 0.6 m/s in a step of 0.02 s;
    // gravity works against it.
    const float y = car.localVelocity.y;
    if (std::fabs(y) > fallSpeedLimit && (y < 0.f || applyFallLimitUpwards))
        rb_->AddRelativeForce(Vector3(0.f, -y, 0.f), ForceMode::Acceleration);
}

void VehicleAssist::SpinAssist() {
    VehicleParent& car = *vp_;
    const Vector3 lv = car.localVelocity;
    const Vector3 lav = car.localAngularVel;
    float target = 0.f;
    if (autoSteerDrift) {
        const float s = math::Sign3(car.steerInput);
        // If the car already slides to the side whose sign matches the steering, the full drift
        // angle is wanted at once; otherwise it grows with the input. With maxDriftAngle 70,
        // steering 0.5 asks for -70 degrees in the first case and -35 in the second.
        const float k = math::Sign(lv.x) == s ? s : car.steerInput;
        targetDriftAngle = -k * maxDriftAngle;
        const Vector3 v = math::Normalized(Vector3(lv.x, 0.f, lv.z));
        const float a = targetDriftAngle * math::kDeg2Rad;
        const Vector3 d(std::sin(a), 0.f, std::cos(a));
        // The gap between the travel direction v and the wanted direction d sets the yaw rate, and
        // its sign flips once the car has turned past d. The second term damps the spin as the two
        // line up. Driving straight ahead with steering 1 and 70 degrees, d is (-0.94, 0, 0.34)
        // and the gap 1.15, so the target is 1.15 x driftSpinSpeed - 0.68 x the present yaw rate.
        target = s * math::Sign(v.z - d.z) * math::Magnitude(v - d) * driftSpinSpeed -
                 2.f * math::Clamp01(math::Dot(v, d)) * lav.y;
    } else {
        float g = 1.f;
        // In reverse the target takes the sign of the drive input, with braking counted as
        // negative, so steering help follows the way the car is being driven.
        if (lv.z < 0.f)
            g = car.accelAxisIsBrake ? math::Sign(car.accelInput) : math::Sign(F::MaxAbs({car.accelInput, -car.brakeInput}));
        target = driftSpinSpeed * strinp * g;
        // Latched after its use above, so the target works with the steering of an earlier step.
        // With fewer than four wheels down the old value is held.
        if (car.groundedWheels >= 4) strinp = car.steerInput;
    }
    // |x|^e also for an exponent that is not whole, where a negative base has no real power.
    const float slide = std::pow(std::fabs(lv.x), driftSpinExponent);
    // Drives the yaw rate towards the target, harder the faster the car slides. With the default
    // curve and exponent, a 5 m/s slide gives 0.5; with gain 2, target 1.5 and yaw rate 0.5 that
    // makes 1 rad/s^2.
    rb_->AddRelativeTorque(Vector3(0.f, driftSpinCurve.Evaluate(slide) * driftSpinAssist * (target - lav.y) * groundedFactor, 0.f),
                           ForceMode::Acceleration);

    if (straightenAssist) {
        // c is the sine of the angle between heading and travel, so the help acts within about 6
        // degrees and above roughly 2.2 m/s. Without steering the gain is 4, so c = 0.05 gives 20
        // rad/s^2; the sign of lv.z turns it round in reverse.
        const float c = math::Dot(car.rightDir, math::Normalized(rb_->velocity()));
        if (std::fabs(c) < 0.1f && car.steerInput == 0.f && car.sqrVelMag > 5.f)
            rb_->AddRelativeTorque(Vector3(0.f, driftSpinAssist * c * 100.f * math::Sign(lv.z), 0.f), ForceMode::Acceleration);
    }
}

void VehicleAssist::DriftPush() {
    VehicleParent& car = *vp_;
    if (!car.norm) return;
    const Vector3 lv = car.localVelocity;
    const float a = car.accelInput - (car.accelAxisIsBrake ? 0.f : car.brakeInput);
    const float along = std::fabs(math::Dot(car.forwardDir, math::Normalized(rb_->velocity())));
    // The push fades as the car points along its travel. Input 1, a 6 m/s slide, driftPush 0.5 and
    // along 0.8 give 0.6, applied on both the helper's x and y axes, signed like the sideways and
    // forward speeds.
    const float m = std::fabs(a * std::fabs(lv.x) * driftPush * groundedFactor * (1.f - along));
    const Vector3 push = car.norm->transform().TransformDirection(Vector3(m * math::Sign(lv.x), m * math::Sign(lv.z), 0.f));
    rb_->AddForce(push, ForceMode::Acceleration);
}

void VehicleAssist::Downforce() {
    VehicleParent& car = *vp_;
    if (car.groundedWheels <= 0 && !applyDownforceInAir) return;
    // World down, not the gravity direction.
    rb_->AddForce(Vector3(0.f, -downforce, 0.f), ForceMode::Acceleration);
    const float lz = car.localVelocity.z;
    if (invertDownforceInReverse && lz < 0.f) {
        // With downforce allowed in the air the pitch torque ignores the wheel count. At 10 m/s
        // backwards the default curve gives 0.5, so a downforce of 1 makes 0.5 rad/s^2.
        const float scale = applyDownforceInAir ? 1.f : groundedFactor;
        rb_->AddRelativeTorque(Vector3(downforceCurve.Evaluate(std::fabs(lz)) * downforce * scale, 0.f, 0.f),
                               ForceMode::Acceleration);
    }
}

void VehicleAssist::RollOverCheck() {
    VehicleParent& car = *vp_;
    // Cleared first, so each early return below reports a car that is not rolled over.
    rolledOver = false;
    if (car.groundedWheels > 2 || car.velMag >= rollSpeedThreshold || car.upDot >= 0.8f || rollCheckDistance <= 0.f)
        return;
    PhysicsWorld& world = PhysicsWorld::Of(engine());
    const Vector3 from = transform().position();
    RaycastHit hit;
    const std::uint32_t mask = GlobalControl::groundMaskStatic(engine());
    // One ground hit is enough: upwards finds a car on its roof, right and left find one on its
    // side. The hit data itself is not used.
    if (!Physics::Raycast(world, from, car.upDir, hit, rollCheckDistance, mask) &&
        !Physics::Raycast(world, from, car.rightDir, hit, rollCheckDistance, mask) &&
        !Physics::Raycast(world, from, -car.rightDir, hit, rollCheckDistance, mask))
        return;
    rolledOver = true;
    Rigidbody& body = *rb_;
    const Vector3 roll = transform().TransformDirection(Vector3(0.f, 0.f, 1.f));
    // Steering has priority; the automatic roll acts when steering is zero or not allowed to roll
    // the car. Its direction comes from the sign of rightDot.
    if (steerRollOver && car.steerInput != 0.f)
        body.AddTorque(roll * (-car.steerInput * rollOverForce), ForceMode::Acceleration);
    else if (autoRollOver)
        body.AddTorque(roll * (rollOverForce * (car.rightDot >= 0.f ? -1.f : 1.f)), ForceMode::Acceleration);
}

// Waits for a physics step before it moves the body. Heading is kept while pitch and roll go to 0,
// the lift gives the wheels room, and clearing both velocities stops the old tumble from carrying
// on.
Sequence VehicleAssist::ResetRotation() {
    co_await NextPhysicsStep{};
    Transform& t = transform();
    t.SetEulerAngles(Vector3(0.f, t.eulerAngles().y, 0.f));
    t.SetPosition(t.position() + Vector3(0.f, 1.f, 0.f));
    if (Rigidbody* body = rb_.get()) {
        body->SetVelocity(Vector3(0.f));
        body->SetAngularVelocity(Vector3(0.f));
    }
}

} // namespace tv
