#include "vehicle/GearboxTransmission.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NamedClipCodec.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/DriveForce.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(GearboxTransmission)

void Gear::Reflect(TypeBuilder<Gear>& b) {
    b.Field("ratio", &Gear::ratio, -50.0, 50.0).Field("minRPM", &Gear::minRPM).Field("maxRPM", &Gear::maxRPM);
}

void GearboxTransmission::Reflect(TypeBuilder<GearboxTransmission>& b) {
    b.Field("gears", &GearboxTransmission::gears)
        .Field("startGear", &GearboxTransmission::startGear)
        .Field("currentGear", &GearboxTransmission::currentGear)
        .Field("curGearRatio", &GearboxTransmission::curGearRatio)
        .Field("skipNeutral", &GearboxTransmission::skipNeutral)
        .Field("shiftDelay", &GearboxTransmission::shiftDelay)
        .Field("shiftTime", &GearboxTransmission::shiftTime)
        .Field("gearboxChangeSound", &GearboxTransmission::gearboxChangeSound)
        .Field("UPSound", &GearboxTransmission::UPSound)
        .Field("DOWNSound", &GearboxTransmission::DOWNSound)
        .Method("Shift", &GearboxTransmission::Shift)
        .Method("ShiftToGear", &GearboxTransmission::ShiftToGear);
}

void GearboxTransmission::Start() {
    Transmission::Start();
    gearboxChangeSound = GetComponent<AudioSource>();
    const std::string where = "GearboxTransmission on '" + gameObject().name + "'";
    UPSound.Resolve(engine(), where);
    DOWNSound.Resolve(engine(), where);
    if (gears.empty()) Log::error("GearboxTransmission on '" + gameObject().name + "': no gears; it passes no drive");
    currentGear = gears.empty() ? 0 : std::clamp(startGear, 0, LastGear());
}

void GearboxTransmission::PlayShiftSound(const NamedClip& sound) {
    if (AudioSource* s = gearboxChangeSound.get(); s && sound) s->PlayOneShot(sound.clip);
}

void GearboxTransmission::Update() {
    if (automatic || gears.empty()) return;
    const VehicleParent& car = *vp;
    // The end checks matter because Shift restarts the timer, and so cuts the torque, even when
    // the gear cannot change.
    if (car.upshiftPressed && currentGear < LastGear()) Shift(1);
    if (car.downshiftPressed && currentGear > 0) Shift(-1);
}

// Does nothing without health or gears. With ratios -3, 0, 3, a downshift from index 2 lands on 0
// when neutral is skipped, otherwise on 1. dir must not be 0, since the skipping loop advances by
// it.
void GearboxTransmission::Shift(int dir) {
    if (!(health > 0.f) || gears.empty()) return;
    shiftTime = shiftDelay;
    PlayShiftSound(DOWNSound);
    const int last = LastGear();
    int g = currentGear + dir;
    if (skipNeutral || automatic) {
        // Stops at either end of the list, so a neutral top or bottom gear cannot loop forever.
        while (g > 0 && g < last && gears[g].ratio == 0.f) g += dir;
    }
    currentGear = std::clamp(g, 0, last);
}

void GearboxTransmission::ShiftToGear(int gear) {
    if (!(health > 0.f) || gears.empty()) return;
    // The sound is picked before currentGear changes, as it depends on the direction of the shift.
    PlayShiftSound(currentGear < gear ? UPSound : DOWNSound);
    // The timer restarts even for the gear already engaged, so callers compare first.
    shiftTime = shiftDelay;
    currentGear = std::clamp(gear, 0, LastGear());
}

void GearboxTransmission::FixedUpdate() {
    VehicleParent& car = *vp;
    DriveForce& input = *targetDrive;
    DriveForce& output = *newDrive;
    health = math::Clamp01(health);
    shiftTime = std::fmax(shiftTime - static_cast<float>(time().timeScale) * TimeMaster::inverseFixedTimeFactor(engine()), 0.f);

    if (gears.empty()) {
        output.rpm = 0.f;
        output.torque = 0.f;
        SetOutputDrives(0.f);
        return;
    }
    currentGear = std::clamp(currentGear, 0, LastGear());
    curGearRatio = gears[currentGear].ratio;
    if (!(output.curve == input.curve)) output.curve = input.curve;

    if (curGearRatio == 0.f || shiftTime > 0.f) {
        output.rpm = 0.f;
        output.torque = 0.f;
    } else {
        float numerator = input.rpm;
        if (automatic && skidSteerDrive) {
            const float wish = car.accelInput - (car.brakeIsReverse ? car.brakeInput * (1.f - car.burnout) : 0.f);
            numerator = std::fabs(input.rpm) * (wish >= 0.f ? 1.f : -1.f);
        }
        output.rpm = numerator / curGearRatio;
        output.torque = std::fabs(curGearRatio) * input.torque;
    }

    if (currentGear == 2 && car.accelInput > 0.8f)
        if (Rigidbody* body = car.rb.get()) body->AddForce(transform().forward() * 7.f, ForceMode::Acceleration);

    // Once into first gear is enough; shifting again every step would keep the gearbox in a
    // shift, and no torque would ever reach the wheels. Part throttle with the brake released
    // leaves reverse too: otherwise the throttle drives the car backwards for as long as it
    // is held below full (an AI driver's throttle is its waypoint's speed factor).
    const bool throttleOnly = car.accelInput > 0.f && car.brakeInput <= 0.f;
    if (car.reversing && (car.accelInput > 0.8f || throttleOnly) && currentGear != 2) ShiftToGear(2);

    if (automatic && shiftTime == 0.f && car.groundedWheels >= 1 && !car.reversing) {
        const float v = car.speed;
        int band = -1;
        if (v < 36.f) band = car.accelInput > 0.f ? 2 : 0;
        else if (v > 37.f && v < 74.f) band = 3;
        else if (v > 75.f && v < 111.f) band = 4;
        else if (v > 112.f && v < 145.f) band = 5;
        else if (v > 146.f && v < 200.f) band = 6;
        // A gearbox with fewer gears holds its top gear instead of re-shifting every step.
        if (band >= 0) band = std::min(band, LastGear());
        if (band >= 0 && band != currentGear) ShiftToGear(band);
    }

    if (currentGear != 0 && car.brakeInput > 0.f && car.accelInput == 0.f && currentGear == 2) {
        car.reversing = true;
        Shift(-1);
    }

    SetOutputDrives(curGearRatio);
}

} // namespace tv
