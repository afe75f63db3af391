#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/input/PlayerInputRouter.h"

namespace tv {

class InputActionAsset;

/// The per-player input component of a scene: loads an action asset, keeps its default
/// map enabled while the component is, and delivers every value change to the "On" +
/// action handlers of the components on its own object.
class PlayerInput : public Component {
    TV_COMPONENT(PlayerInput, Component)
public:
    /// Action asset, relative to the assets folder.
    std::string actionsFile = "input/GamePadControll.json";
    /// Map enabled and routed.
    std::string defaultMap = "Gameplay";

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The loaded asset, or null before the first enable or after a load failure.
    InputActionAsset* actions() const { return asset_.get(); }

    static void Reflect(TypeBuilder<PlayerInput>& t);

private:
    std::unique_ptr<InputActionAsset> asset_;
    PlayerInputRouter router_;
    std::string loadedFile_;
};

} // namespace tv
