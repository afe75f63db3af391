/*
 * Turns the engine link's spin and torque into an output through a ratio that slides between two
 * limits. Each physics step first moves the 0..1 position, then derives the signed ratio, and
 * lastly scales the drive and hands it to the outputs. The position is left alone at zero health,
 * yet drive still passes.
 */
#include "vehicle/ContinuousTransmission.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "vehicle/DriveForce.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(ContinuousTransmission)

void ContinuousTransmission::Reflect(TypeBuilder<ContinuousTransmission>& b) {
    b.Field("targetRatio", &ContinuousTransmission::targetRatio)
        .Field("minRatio", &ContinuousTransmission::minRatio)
        .Field("maxRatio", &ContinuousTransmission::maxRatio)
        .Field("currentRatio", &ContinuousTransmission::currentRatio)
        .Field("canReverse", &ContinuousTransmission::canReverse)
        .Field("reversing", &ContinuousTransmission::reversing)
        .Field("manualShiftRate", &ContinuousTransmission::manualShiftRate);
}

void ContinuousTransmission::FixedUpdate() {
    const VehicleParent& car = *vp;
    DriveForce& input = *targetDrive;
    DriveForce& output = *newDrive;
    health = math::Clamp01(health);
    // -1 marks the redline as unknown; GasMotor::Start sets it. Curve time is in thousands, so a
    // last key at 8 gives 8000 rpm.
    if (maxRPM == -1.f) maxRPM = input.curve.LastKeyTime() * 1000.f;

    if (health > 0.f) {
        if (automatic && car.groundedWheels >= 1) {
            // Uses the previous step's ratio. The 0.01 floor prevents a division by zero.
            targetRatio = (1.f - car.burnout) *
                          math::Clamp01(std::fabs(input.feedbackRPM) / std::fmax(maxRPM * std::fabs(currentRatio), 0.01f));
        } else if (!automatic) {
            // Holding both shifts equally cancels out.
            targetRatio = math::Clamp01(targetRatio + (car.upshiftHold - car.downshiftHold) * manualShiftRate *
                                                          static_cast<float>(time().deltaTime));
        }
    }

    // The speed limit keeps a car that is still rolling forward from being thrown into reverse.
    reversing = canReverse && car.burnout == 0.f && car.localVelocity.z < 1.f &&
                (car.accelInput < 0.f || (car.brakeIsReverse && car.brakeInput > 0.f));
    // With limits 1 and 4, position 0.5 gives 2.5, so 5000 rpm leaves as 2000 with 2.5 times the
    // torque.
    currentRatio = (reversing ? -1.f : 1.f) * (minRatio + (maxRatio - minRatio) * math::Clamp01(targetRatio));

    if (!(output.curve == input.curve)) output.curve = input.curve;
    if (currentRatio == 0.f) {
        // A zero ratio passes nothing rather than an infinite spin.
        output.rpm = 0.f;
        output.torque = 0.f;
    } else {
        output.rpm = input.rpm / currentRatio;
        output.torque = std::fabs(currentRatio) * input.torque;
    }
    SetOutputDrives(currentRatio);
}

} // namespace tv
