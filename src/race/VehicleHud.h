#pragma once

#include <string>

#include "platform/core/Component.h"

namespace tv {

class ContinuousTransmission;
class GearboxTransmission;
class Motor;
class PropertyToggleSetter;
class Slider;
class Text;
class StuntDetect;
class Transmission;
class VehicleParent;

/// The race screen's car readouts: speed, gear or ratio, the rev gauge, the steering mode
/// and, in stunt mode, the stunt score. Bound to one car at its first frame and refreshed
/// every frame from it.
class VehicleHud : public Component {
    TV_COMPONENT(VehicleHud, Component)
public:
    static void Reflect(TypeBuilder<VehicleHud>& b);

    /// Hold time of the stunt text after the detector's text empties, seconds.
    static constexpr float kStuntHold = 2.f;

    /// The car shown (scene data; Initialize rebinds).
    Ref<GameObject> targetVehicle;
    /// Speed in miles per hour, whole number, no unit.
    Ref<Text> speedText;
    /// "Gear: " + R / N / 1.. or "Ratio: " + ratio with two decimals.
    Ref<Text> gearText;
    /// Rev gauge; takes the engine's sound pitch target (about 0.5..1.5).
    Ref<Slider> rpmMeter;
    /// Steering mode name.
    Ref<Text> propertySetterText;
    /// Stunt text, shown only in stunt mode (no text is written into it here).
    Ref<Text> stuntText;
    /// "Score: " + the stunt score with thousands separators, shown only in stunt mode.
    Ref<Text> scoreText;
    /// The bound car's parts, found by Initialize.
    Ref<VehicleParent> vp;
    Ref<Motor> engine;
    Ref<Transmission> trans;
    /// `trans` when it is of that kind; only ever set, never cleared, by a rebinding.
    Ref<GearboxTransmission> gearbox;
    Ref<ContinuousTransmission> varTrans;
    /// The car's stunt detector, looked up only in stunt mode.
    Ref<StuntDetect> stunter;
    /// Show the stunt widgets (scene data).
    bool stuntMode = false;
    /// Stunt text hold timer, seconds: 2 while the detector has text, then down to 0; -1 at start.
    float stuntEndTime = -1.f;
    /// The car's steering-preset switch, if it has one.
    Ref<PropertyToggleSetter> propertySetter;

    /// Binds the HUD to a car root; a null car is ignored.
    void Initialize(GameObject* newVehicle);

    /// The readout texts, for a speed in m/s, a gearbox gear index, a ratio and a preset.
    static std::string SpeedText(float metresPerSecond);
    static std::string GearText(int currentGear);
    static std::string RatioText(float currentRatio);
    static std::string SteeringModeText(int currentPreset);

    void Start() override;
    void Update() override;

private:
    void UpdateStunts();
};

} // namespace tv
