#pragma once

#include <string>

#include "platform/core/Component.h"

namespace tv {

class Text;
class VehicleHud;

/// Fills the HUD's stunt text: the stunt in progress as the car's detector names it, then,
/// once the stunt is banked, its name with the points it scored ("Jump: 32 m  +420"), for as
/// long as the HUD holds the stunt text.
class StuntPopup : public Component {
    TV_COMPONENT(StuntPopup, Component)
public:
    static void Reflect(TypeBuilder<StuntPopup>& b);

    /// The HUD whose detector and hold timer are followed.
    Ref<VehicleHud> hud;
    /// The stunt text widget (usually the HUD's stuntText).
    Ref<Text> text;

    void Update() override;

private:
    std::string last_;
    float scoreAtStart_ = 0.f;
    bool inStunt_ = false;
};

} // namespace tv
