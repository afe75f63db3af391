/*
 * Eases the steering amounts of the steered suspensions towards the driver's input. Start looks up
 * the VehicleParent that FixedUpdate reads the input and speed from. FixedUpdate computes
 * steerAmount and moves each suspension's steerAngle and its slower visual copy towards it; Update
 * uses the same steerAmount to turn the steering wheel model.
 */
#include "vehicle/SteeringControl.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "vehicle/F.h"
#include "vehicle/Suspension.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(SteeringControl)

void SteeringControl::Reflect(TypeBuilder<SteeringControl>& b) {
    b.Field("vp", &SteeringControl::vp)
        .Field("steerRate", &SteeringControl::steerRate, 0.0, 1.0)
        .Field("steerAmount", &SteeringControl::steerAmount)
        .Field("newSteerAmount", &SteeringControl::newSteerAmount)
        .Field("steerCurve", &SteeringControl::steerCurve, 1000.f)
        .Field("limitSteer", &SteeringControl::limitSteer)
        .Field("steerCurveStretch", &SteeringControl::steerCurveStretch)
        .Field("applyInReverse", &SteeringControl::applyInReverse)
        .Field("steeredWheels", &SteeringControl::steeredWheels)
        .Field("rotate", &SteeringControl::rotate)
        .Field("maxDegreesRotation", &SteeringControl::maxDegreesRotation)
        .Field("rotationOffset", &SteeringControl::rotationOffset)
        .Field("steerRot", &SteeringControl::steerRot);
}

void SteeringControl::Start() {
    tr = &transform();
    // The control usually sits on the car root itself, which the ancestor search skips.
    vp = F::GetTopmostParentComponent<VehicleParent>(*tr);
    if (!vp) vp = GetComponent<VehicleParent>();
    steerRot = rotationOffset;
}

void SteeringControl::FixedUpdate() {
    const VehicleParent& car = *vp;
    // With the default curve and a stretch of 1, 15 m/s gives a factor of 0.55. A stretch of 0
    // reads the curve at speed 0.
    float x = steerCurveStretch != 0.f ? car.localVelocity.z / steerCurveStretch : 0.f;
    if (applyInReverse) x = std::fabs(x);
    steerAmount = car.steerInput * (limitSteer ? steerCurve.Evaluate(x) : 1.f);
    // With wheels 0 and 1 both off the ground the rate drops to a quarter, 0.1 to 0.025.
    newSteerAmount = car.WheelGrounded(0) || car.WheelGrounded(1) ? steerRate : steerRate * 0.25f;

    const float timeScale = static_cast<float>(time().timeScale);
    // No input returns to centre seven times faster, 0.7 instead of 0.1.
    const float r = car.steerInput == 0.f ? newSteerAmount * 7.f : newSteerAmount;
    const float turn = math::Clamp01(r * TimeMaster::inverseFixedTimeFactor(engine()) * timeScale);
    // A third of the rate, without the faster return.
    const float visual = math::Clamp01(newSteerAmount / 3.f * TimeMaster::inverseFixedTimeFactor(engine()) * timeScale);
    for (auto& ref : steeredWheels) {
        Suspension* s = ref.get();
        if (!s) continue;
        // A wheel with steering switched off gets target 0, so it eases back to centre instead of
        // snapping.
        const float target = steerAmount * s->steerFactor * (s->steerEnabled ? 1.f : 0.f) * (s->steerInverted ? -1.f : 1.f);
        s->steerAngle = math::Lerp(s->steerAngle, target, turn);
        s->steerAngleVisual = math::Lerp(s->steerAngleVisual, target, visual);
    }
}

void SteeringControl::Update() {
    if (!rotate || !tr) return;
    const float timeScale = static_cast<float>(time().timeScale);
    // At steerAmount 0.5, 90 degrees and no offset the target is 45; with rate 0.1 the first frame
    // goes from 0 to 4.5.
    steerRot = math::Lerp(steerRot, steerAmount * maxDegreesRotation + rotationOffset, steerRate * timeScale);
    const float q = tr->localRotation().y;
    tr->SetLocalEulerAngles(Vector3(20.f, q, -steerRot));
}

} // namespace tv
