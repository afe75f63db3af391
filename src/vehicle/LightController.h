#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace tv {

class ContinuousTransmission;
class GearboxTransmission;
class Transmission;
class VehicleLight;
class VehicleParent;

/// Decides each frame which of a car's lamp groups are lit: headlights, brake lights (also
/// glowing as tail lights while the headlights are on), the blinkers and the reverse lights.
class LightController : public Component {
    TV_COMPONENT(LightController, Component)
public:
    static void Reflect(TypeBuilder<LightController>& b);

    /// The car (on this object, taken at creation).
    Ref<VehicleParent> vp;
    /// Headlights, from the template.
    bool headlightsOn = false;
    /// High beams, from the template.
    bool highBeams = false;
    /// Brake lamps lit this frame (computed).
    bool brakelightsOn = false;
    /// Blinkers requested (from the template).
    bool rightBlinkersOn = false;
    bool leftBlinkersOn = false;
    /// Seconds per blink phase, > 0.
    float blinkerInterval = 0.3f;
    /// The blinkers' current phase.
    bool blinkerIntervalOn = false;
    /// Seconds left in the blink phase, >= 0.
    float blinkerSwitchTime = 0.f;
    /// Reverse lamps lit this frame (computed).
    bool reverseLightsOn = false;
    /// The car's transmission (from the template).
    Ref<Transmission> transmission;
    /// `transmission` seen as a gearbox or a continuous one (taken at creation).
    Ref<GearboxTransmission> gearTrans;
    Ref<ContinuousTransmission> conTrans;
    std::vector<Ref<VehicleLight>> headlights;
    std::vector<Ref<VehicleLight>> brakeLights;
    std::vector<Ref<VehicleLight>> RightBlinkers;
    std::vector<Ref<VehicleLight>> LeftBlinkers;
    std::vector<Ref<VehicleLight>> ReverseLights;

    void Awake() override;
    void Update() override;

    /// Every lamp gets `on` = condition and `halfOn` = halfCondition.
    static void SetLights(const std::vector<Ref<VehicleLight>>& lights, bool condition, bool halfCondition);
    /// Every lamp gets `on` = condition; `halfOn` stays.
    static void SetLights(const std::vector<Ref<VehicleLight>>& lights, bool condition);
    /// Whether the brake lamps light for this car's layout, inputs and forward speed lz (m/s).
    static bool BrakeLit(const VehicleParent& car, float lz);
    /// Advances the blinkers by dt seconds.
    void StepBlinkers(float dt);
};

} // namespace tv
