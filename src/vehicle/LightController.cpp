/*
 * Works out once per frame which lamps of a car are lit and writes the result into the lamp
 * objects. Awake caches the car and the concrete kind of transmission; Update then advances the
 * blink phase, derives the reverse and brake states from those two, and pushes the flags out
 * through SetLights. The phase must be stepped before the blinker groups are written, since both
 * sides read it and so flash together.
 */
#include "vehicle/LightController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "vehicle/ContinuousTransmission.h"
#include "vehicle/GearboxTransmission.h"
#include "vehicle/VehicleLight.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(LightController)

void LightController::Reflect(TypeBuilder<LightController>& b) {
    b.Field("headlightsOn", &LightController::headlightsOn)
        .Field("highBeams", &LightController::highBeams)
        .Field("rightBlinkersOn", &LightController::rightBlinkersOn)
        .Field("leftBlinkersOn", &LightController::leftBlinkersOn)
        .Field("blinkerInterval", &LightController::blinkerInterval)
        .Field("transmission", &LightController::transmission)
        .Field("headlights", &LightController::headlights)
        .Field("brakeLights", &LightController::brakeLights)
        .Field("RightBlinkers", &LightController::RightBlinkers)
        .Field("LeftBlinkers", &LightController::LeftBlinkers)
        .Field("ReverseLights", &LightController::ReverseLights);
}

void LightController::Awake() {
    vp = gameObject().GetComponent<VehicleParent>();
    gearTrans = RefCast<GearboxTransmission>(transmission);
    if (!gearTrans) conTrans = RefCast<ContinuousTransmission>(transmission);
}

void LightController::StepBlinkers(float dt) {
    if (!rightBlinkersOn && !leftBlinkersOn) {
        blinkerIntervalOn = false;
        blinkerSwitchTime = 0.f;
        return;
    }
    // A zero timer means a flip is due, so the first call after switching on lights the lamps at
    // once. Reaching zero only arms the flip for the next call: with an interval of 0.5 and dt
    // 0.25, call 1 turns on, calls 2 and 3 count down to 0, call 4 turns off.
    if (blinkerSwitchTime == 0.f) {
        blinkerIntervalOn = !blinkerIntervalOn;
        blinkerSwitchTime = blinkerInterval;
    } else {
        blinkerSwitchTime = std::max(blinkerSwitchTime - dt, 0.f);
    }
}

bool LightController::BrakeLit(const VehicleParent& car, float lz) {
    // The throttle axis brakes when it opposes the motion: input -0.5 lights the lamps at lz 5 but
    // not at lz 0.5.
    if (car.accelAxisIsBrake)
        return car.accelInput != 0.f && math::Sign(car.accelInput) != math::Sign(lz) && std::fabs(lz) > 1.f;
    // The brake input doubles as reverse, so it counts only in a burnout or when rolling forward
    // faster than 1; rolling backward, the throttle does the braking.
    if (car.brakeIsReverse)
        return (car.burnout > 0.f && car.brakeInput > 0.f) || (car.brakeInput > 0.f && lz > 1.f) ||
               (car.accelInput > 0.f && lz < -1.f);
    return car.brakeInput > 0.f;
}

void LightController::Update() {
    StepBlinkers(static_cast<float>(time().deltaTime));
    if (GearboxTransmission* g = gearTrans.get())
        reverseLightsOn = g->curGearRatio < 0.f;
    else if (ContinuousTransmission* c = conTrans.get())
        reverseLightsOn = c->reversing;
    if (VehicleParent* v = vp.get()) brakelightsOn = BrakeLit(*v, v->localVelocity.z);
    SetLights(headlights, highBeams, headlightsOn);
    SetLights(brakeLights, headlightsOn || highBeams, brakelightsOn);
    SetLights(RightBlinkers, rightBlinkersOn && blinkerIntervalOn);
    SetLights(LeftBlinkers, leftBlinkersOn && blinkerIntervalOn);
    SetLights(ReverseLights, reverseLightsOn);
}

void LightController::SetLights(const std::vector<Ref<VehicleLight>>& lights, bool condition, bool halfCondition) {
    for (const Ref<VehicleLight>& l : lights)
        if (VehicleLight* p = l.get()) {
            p->on = condition;
            p->halfOn = halfCondition;
        }
}

void LightController::SetLights(const std::vector<Ref<VehicleLight>>& lights, bool condition) {
    for (const Ref<VehicleLight>& l : lights)
        if (VehicleLight* p = l.get()) p->on = condition;
}

} // namespace tv
