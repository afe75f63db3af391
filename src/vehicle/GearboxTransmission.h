#pragma once

#include <memory>
#include <vector>

#include "platform/audio/NamedClip.h"
#include "vehicle/Gear.h"
#include "vehicle/Transmission.h"

namespace tv {

class AudioClip;
class AudioSource;

/// A stepped gearbox: index 0 reverse, 1 neutral, 2.. forward gears. The automatic mode
/// picks gears by the car's speed in km/h and adds a launch push in first gear.
class GearboxTransmission : public Transmission {
    TV_COMPONENT(GearboxTransmission, Transmission)
public:
    static void Reflect(TypeBuilder<GearboxTransmission>& b);

    std::vector<Gear> gears;
    /// Gear at creation (clamped to the list).
    int startGear = 0;
    /// Engaged gear index, 0..gears - 1.
    int currentGear = 0;
    /// Ratio of currentGear taken at the start of each step.
    float curGearRatio = 0.f;
    /// Manual shifts step over gears with ratio 0.
    bool skipNeutral = false;
    /// Length of a shift, hundredths of a second of game time.
    float shiftDelay = 0.f;
    /// Remaining shift time (same unit); while above 0 no torque passes.
    float shiftTime = 0.f;
    /// The audio source on the gearbox object the shift clips play on.
    Ref<AudioSource> gearboxChangeSound;
    /// Shift clips: UPSound for a direct shift to a higher gear, DOWNSound otherwise.
    NamedClip UPSound, DOWNSound;

    /// One gear up (+1) or down (-1).
    void Shift(int dir);
    /// Engages `gear` directly (clamped).
    void ShiftToGear(int gear);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    int LastGear() const { return static_cast<int>(gears.size()) - 1; }
    void PlayShiftSound(const NamedClip& sound);
};

} // namespace tv
