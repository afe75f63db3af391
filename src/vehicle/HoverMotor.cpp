/*
 * Turns the pedals into a target speed and force for each driven wheel every physics step, and
 * into an engine pitch every frame. The wheels act on these values in their own step, where
 * doFloat gates both lift and drive.
 */
#include "vehicle/HoverMotor.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "vehicle/HoverWheel.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(HoverMotor)

void HoverMotor::Reflect(TypeBuilder<HoverMotor>& b) {
    b.Field("forceCurve", &HoverMotor::forceCurve).Field("wheels", &HoverMotor::wheels);
}

void HoverMotor::FixedUpdate() {
    Motor::FixedUpdate();
    if (!vp) return;
    const VehicleParent& car = *vp;
    // With brakeIsReverse, accelerator 0.2 and brake 1 give -0.8; the curve sees 0.8 and the sign
    // is put back afterwards.
    const float a = car.accelInput - (car.brakeIsReverse ? car.brakeInput : 0.f);
    actualInput = math::Sign(a) * inputCurve.Evaluate(std::fabs(a));
    const float forward = std::fabs(car.localVelocity.z);
    const float b = boosting ? boostPowerCurve.Evaluate(forward) : 0.f;
    const float k = 1.f + b;
    for (const Ref<HoverWheel>& ref : wheels) {
        HoverWheel* w = ref.get();
        if (!w) continue;
        if (ignition) {
            // With the default curve ending at 50, an actualInput of -0.5 without boost gives -25.
            w->targetSpeed = actualInput * forceCurve.LastKeyTime() * k;
            // The force carries no direction; the wheel takes that from the sign of targetSpeed.
            w->targetForce = health * std::fabs(actualInput) * forceCurve.Evaluate(forward - b) * power * k;
            w->doFloat = health > 0.f;
        } else {
            // Wheels keep the last values written, so they must be cleared here.
            w->targetSpeed = 0.f;
            w->targetForce = 0.f;
            w->doFloat = false;
        }
    }
}

void HoverMotor::Update() {
    if (snd && ignition && vp)
        targetPitch = std::max(std::fabs(actualInput), 0.5f * std::fabs(vp->steerInput)) *
                      (1.f - forceCurve.Evaluate(std::fabs(vp->localVelocity.z)));
    Motor::Update();
}

} // namespace tv
