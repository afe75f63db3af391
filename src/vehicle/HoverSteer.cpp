/*
 * Weakens the car's steering input by a speed curve each physics step and hands it to the listed
 * wheels. The frame update then eases this object's own roll towards the same amount when rotate
 * is set.
 */
#include "vehicle/HoverSteer.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "vehicle/F.h"
#include "vehicle/HoverWheel.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(HoverSteer)

void HoverSteer::Reflect(TypeBuilder<HoverSteer>& b) {
    b.Field("steerRate", &HoverSteer::steerRate)
        .Field("steerAmount", &HoverSteer::steerAmount)
        .Field("steerCurve", &HoverSteer::steerCurve)
        .Field("steerCurveStretch", &HoverSteer::steerCurveStretch)
        .Field("steeredWheels", &HoverSteer::steeredWheels)
        .Field("rotate", &HoverSteer::rotate)
        .Field("maxDegreesRotation", &HoverSteer::maxDegreesRotation)
        .Field("rotationOffset", &HoverSteer::rotationOffset)
        .Field("steerRot", &HoverSteer::steerRot);
}

void HoverSteer::Start() { vp = F::GetTopmostParentComponent<VehicleParent>(transform()); }

void HoverSteer::FixedUpdate() {
    if (!vp) return;
    // A stretch of 0 makes any speed endless: the curve's last value, also at rest.
    const float speed = steerCurveStretch == 0.f ? math::kInfinity : std::fabs(vp->localVelocity.z / steerCurveStretch);
    // With the default curve and stretch, full steering at 15 m/s gives 0.55.
    steerAmount = steerCurve.Evaluate(speed) * vp->steerInput;
    for (const Ref<HoverWheel>& w : steeredWheels)
        if (w) w->steerRate = steerAmount * steerRate;
}

void HoverSteer::Update() {
    if (!rotate) return;
    // With steerRate 1 at normal time, each call closes a tenth of the gap: from 0 towards 20 the
    // first moves 2 degrees. A time scale of 0 freezes the swing, and the clamp prevents
    // overshoot.
    steerRot = math::Lerp(steerRot, steerAmount * maxDegreesRotation + rotationOffset,
                          math::Clamp01(steerRate * 0.1f * static_cast<float>(time().timeScale)));
    // X and y are read back so that only the roll is replaced.
    const Vector3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles(Vector3(e.x, e.y, steerRot));
}

} // namespace tv
