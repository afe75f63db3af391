#pragma once

#include "platform/core/Component.h"

namespace tv {

class Input;
class MobileInput;

/// Desktop keyboard driving: arrows or WASD, space handbrake, shift nitro, R respawn,
/// Esc pause. It feeds the same MobileInput setters the on-screen controls use, and only
/// when a key goes down or up, so a held on-screen pedal is not overridden every frame.
/// (F5, the legacy "Restart" button, reloads the scene through the scene's global settings.)
class KeyboardControls : public Component {
    TV_COMPONENT(KeyboardControls, Component)
public:
    static void Reflect(TypeBuilder<KeyboardControls>& b);

    /// Receiver of the wishes; the first MobileInput in the scene when missing.
    Ref<MobileInput> setter;

    void Start() override;
    void Update() override;

private:
    const Input* input_ = nullptr;
};

} // namespace tv
