#include "vehicle/GasMotor.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "vehicle/DriveForce.h"
#include "vehicle/GearboxTransmission.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {

TV_DEFINE_COMPONENT(GasMotor)

void GasMotor::Reflect(TypeBuilder<GasMotor>& b) {
    b.Field("torqueCurve", &GasMotor::torqueCurve, 1000.f)
        .Field("inertia", &GasMotor::inertia)
        .Field("canReverse", &GasMotor::canReverse)
        .Field("targetDrive", &GasMotor::targetDrive)
        .Field("maxRPM", &GasMotor::maxRPM, 0.0, 100.0)
        .Field("outputDrives", &GasMotor::outputDrives)
        .Field("driveDividePower", &GasMotor::driveDividePower)
        .Field("actualAccel", &GasMotor::actualAccel)
        .Field("transmission", &GasMotor::transmission)
        .Field("shifting", &GasMotor::shifting)
        .Field("pitchIncreaseBetweenShift", &GasMotor::pitchIncreaseBetweenShift);
}

void GasMotor::Start() {
    Motor::Start();
    targetDrive = GetComponent<DriveForce>();
    if (!targetDrive) {
        Log::error("GasMotor on '" + gameObject().name + "': no DriveForce on the engine object");
        return;
    }
    maxRPM = torqueCurve.LastKeyTime();
    for (auto& ref : outputDrives) {
        DriveForce* out = ref.get();
        if (!out) continue;
        out->curve = targetDrive->curve;
        // Makes a transmission on this link take its redline afresh from the curve it receives.
        if (auto t = out->gameObject().GetComponent<Transmission>()) t->maxRPM = -1.f;
    }
}

void GasMotor::FixedUpdate() {
    Motor::FixedUpdate();
    const VehicleParent& car = *vp;
    DriveForce& drive = *targetDrive;
    const float timeScale = static_cast<float>(time().timeScale);

    const float in = car.brakeIsReverse && car.reversing && car.accelInput <= 0.f ? car.brakeInput : car.accelInput;
    actualAccel = math::Lerp(in, std::fmax(in, car.burnout), math::Clamp01(car.burnout));
    const float a = canReverse ? actualAccel : math::Clamp01(actualAccel);
    actualInput = inputCurve.Evaluate(std::fabs(a)) * (a >= 0.f ? 1.f : -1.f);
    if (!(drive.curve == torqueCurve)) drive.curve = torqueCurve;

    if (ignition) {
        const float follow = math::Clamp01((1.f - inertia) * timeScale);
        drive.rpm = math::Lerp(drive.rpm, actualInput * maxRPM * 1000.f, follow);
        // The target torque is the full power even at zero throttle: with the spin target at
        // zero, wheels turning against it (rolling on in the reverse band) are held back,
        // and only wheels running ahead of the target go free.
        if (drive.feedbackRPM > drive.rpm) {
            drive.torque = 0.f;
        } else {
            drive.torque = torqueCurve.Evaluate(drive.feedbackRPM * 0.001f) *
                           math::Lerp(drive.torque, power * std::fabs(math::Sign(actualInput)), follow) * health;
        }
        const std::size_t n = outputDrives.size();
        if (n >= 1) {
            const float factor = split_.Factor(static_cast<int>(n), driveDividePower);
            float sum = 0.f;
            for (auto& ref : outputDrives) {
                DriveForce& out = *ref;
                out.SetDrive(drive, factor);
                sum += out.feedbackRPM;
            }
            drive.feedbackRPM = sum / static_cast<float>(n);
        }
        const GearboxTransmission* gearbox = transmission.get();
        shifting = gearbox && gearbox->shiftTime > 0.f;
    } else {
        drive.rpm = 0.f;
        drive.torque = 0.f;
        drive.feedbackRPM = 0.f;
        shifting = false;
        for (auto& ref : outputDrives)
            if (DriveForce* out = ref.get()) out->SetDrive(drive);
    }
}

void GasMotor::Update() {
    if (snd && ignition) {
        const VehicleParent& car = *vp;
        const float frameTime = static_cast<float>(time().deltaTime);
        const bool anyGrounded = car.groundedWheels > 0;
        // Off the ground and off the throttle the pitch sinks gradually; ground contact or
        // throttle restores it at once.
        if (anyGrounded || actualAccel != 0.f) airPitch = 1.f;
        else airPitch = math::Lerp(airPitch, 0.f, frameTime * 0.5f);
        const float k = actualAccel == 0.f && anyGrounded ? 0.5f : 1.f;
        float s = 1.f;
        if (shifting) {
            if (const GearboxTransmission* g = transmission.get(); g && g->shiftDelay > 0.f) {
                // shiftTime runs from shiftDelay down to 0. The sine rises and falls back over the
                // shift; the other form ends at 0, for example 1 at time 4 and 0.25 at time 1 with
                // a delay of 4.
                s = pitchIncreaseBetweenShift ? std::sin(math::kPi * g->shiftTime / g->shiftDelay)
                                              : std::fmin(g->shiftDelay, g->shiftTime * g->shiftTime) / g->shiftDelay;
            }
        }
        pitchFactor = k * s * airPitch;
        const DriveForce* drive = targetDrive.get();
        // Feedback of 4000 with a redline of 8 gives half of pitchFactor.
        targetPitch = drive && maxRPM > 0.f ? std::fabs(drive->feedbackRPM * 0.001f / maxRPM) * pitchFactor : 0.f;
    }
    Motor::Update();
}

} // namespace tv
