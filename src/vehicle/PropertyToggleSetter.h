#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "vehicle/PropertyTogglePreset.h"

namespace tv {

class SteeringControl;
class SuspensionPropertyToggle;
class Transmission;

/// Switches the car between driving modes (presets of per-wheel properties).
class PropertyToggleSetter : public Component {
    TV_COMPONENT(PropertyToggleSetter, Component)
public:
    static void Reflect(TypeBuilder<PropertyToggleSetter>& b);

    Ref<SteeringControl> steerer;
    Ref<Transmission> transmission;
    std::vector<Ref<SuspensionPropertyToggle>> suspensionProperties;
    std::vector<PropertyTogglePreset> presets;
    /// Index of the preset in use, 0..presets - 1.
    int currentPreset = 0;
    /// Legacy input button that cycles the presets ("" = none).
    std::string changeButton;

    /// Selects preset `preset` modulo the number of presets; nothing with no presets.
    void ChangePreset(int preset);
    void Update() override;
};

} // namespace tv
