/*
 * Tilts a single-track vehicle by torques while at least one wheel is down. FixedUpdate limits the
 * pitch input first, since ApplyLean builds on it. ApplyLean then forms a target up direction in
 * the axes of the car's normal-orientation helper, smooths it in world axes across steps, and
 * turns the body towards it with damped torques.
 */
#include "vehicle/VehicleBalance.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/F.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(VehicleBalance)

void VehicleBalance::Reflect(TypeBuilder<VehicleBalance>& b) {
    b.Field("actualPitchInput", &VehicleBalance::actualPitchInput)
        .Field("targetLean", &VehicleBalance::targetLean)
        .Field("targetLeanActual", &VehicleBalance::targetLeanActual)
        .Field("leanFactor", &VehicleBalance::leanFactor)
        .Field("leanSmoothness", &VehicleBalance::leanSmoothness)
        .Field("leanRollCurve", &VehicleBalance::leanRollCurve)
        .Field("leanPitchCurve", &VehicleBalance::leanPitchCurve)
        .Field("leanYawCurve", &VehicleBalance::leanYawCurve)
        .Field("endoSpeedThreshold", &VehicleBalance::endoSpeedThreshold)
        .Field("pitchExponent", &VehicleBalance::pitchExponent)
        .Field("slideLeanFactor", &VehicleBalance::slideLeanFactor);
}

void VehicleBalance::Start() {
    vp_ = GetComponent<VehicleParent>();
    rb_ = GetComponent<Rigidbody>();
}

void VehicleBalance::FixedUpdate() {
    if (!vp_ || !rb_) return;
    VehicleParent& car = *vp_;
    // A one-wheeler takes no pitch input. For others the upper limit drops to 0 above
    // endoSpeedThreshold, which cuts positive input and leaves negative input alone.
    if (car.wheels.size() == 1)
        actualPitchInput = 0.f;
    else
        actualPitchInput = math::Clamp(car.pitchInput, -1.f, car.velMag > endoSpeedThreshold ? 0.f : 1.f);
    if (car.groundedWheels >= 1 && leanFactor != Vector3(0.f)) ApplyLean();
}

void VehicleBalance::ApplyLean() {
    VehicleParent& car = *vp_;
    if (!car.norm) return;
    const Transform& norm = car.norm->transform();
    const Vector3 up = GlobalControl::worldUpDir(engine());
    const float p = actualPitchInput;
    const Vector3 l = leanFactor;
    const Vector3 lv = car.localVelocity;
    const Vector3 lav = car.localAngularVel;

    // Level ground counts as flat while the car points along it; the wheels' normal takes
    // over as the nose points 30 degrees or more up or down.
    Vector3 n = car.wheelNormalAverage;
    if (math::Dot(n, up) > 0.f)
        n = math::Lerp(up, car.wheelNormalAverage, std::min(2.f * std::fabs(math::Dot(norm.up(), up)), 1.f));
    const Vector3 m = norm.InverseTransformDirection(n);

    // The slide part is limited first, then the roll input is taken off and the sum limited again.
    // With lv.x 3, slideLeanFactor 0.2 and l.z 0.5, s is cut from 0.6 to 0.1; full roll input at 5
    // m/s takes off 0.25, leaving -0.15.
    const float s = math::Clamp(lv.x * slideLeanFactor, -slideLeanFactor * l.z, slideLeanFactor * l.z);
    const float side = math::Clamp(s - car.rollInput * l.z * leanRollCurve.Evaluate(std::fabs(lv.z)), -l.z, l.z);
    // Without steering or roll input the side lean follows the ground normal; full input replaces
    // it by the wanted lean.
    targetLean.x = math::Lerp(m.x, side, math::Clamp01(std::fabs(F::MaxAbs({car.steerInput, car.rollInput}))));
    // The power is taken of the size and the sign put back: input -0.5 with exponent 2 and gain
    // 0.4 gives -0.1.
    targetLean.y = l.x * math::Sign(p) * std::pow(std::fabs(p), pitchExponent);
    targetLean.z = m.z * (1.f - std::fabs(F::MaxAbs({p * l.x, car.rollInput * l.z})));
    const float follow = (1.f - leanSmoothness) * static_cast<float>(time().timeScale) * TimeMaster::inverseFixedTimeFactor(engine());
    targetLeanActual = math::Normalized(math::Lerp(targetLeanActual, norm.TransformDirection(targetLean), follow));

    const bool oneWheel = car.wheels.size() == 1;
    // A one-wheeler's pitch input is held at 0, where the default curve gives 0 too, so it uses
    // the full gain to stay upright.
    const float g = oneWheel ? 1.f : leanPitchCurve.Evaluate(std::fabs(p));
    rb_->AddTorque(norm.right() * ((lav.x - 20.f * math::Dot(car.forwardDir, targetLeanActual)) * 100.f * g),
                   ForceMode::Acceleration);
    const float w = math::Dot(rb_->angularVelocity(), norm.forward());
    const float yaw = car.groundedWheels == 1 ? car.steerInput * l.y - w : 0.f;
    rb_->AddTorque(norm.forward() * (yaw * 100.f * leanYawCurve.Evaluate(std::fabs(car.steerInput))),
                   ForceMode::Acceleration);
    // Aims at a roll rate of -20 times the mismatch: for a dot product of 0.1 the torque vanishes
    // at -2 rad/s, so the turn slows as the lean is reached.
    rb_->AddTorque(norm.up() * ((-20.f * math::Dot(car.rightDir, targetLeanActual) - lav.z) * 100.f),
                   ForceMode::Acceleration);
    // Skips leanYawCurve, so on one wheel the spin is damped even with no steering.
    if (car.groundedWheels == 1 && l.y > 0.f)
        rb_->AddTorque(norm.forward() * (car.steerInput * l.y - w), ForceMode::Acceleration);
}

} // namespace tv
