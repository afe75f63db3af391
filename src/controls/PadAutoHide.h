#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace tv {

class Input;

/// Desktop play: on a machine without a touch screen the driving pads are only in the way
/// while the keyboard or a gamepad drives, so they go away at a driving key or a gamepad
/// control and come back at a touch or a mouse press anywhere on the screen. This is its
/// own layer of visibility: it switches the pads themselves, while the "ControlType"
/// setting switches the object that holds them, so either one can hide them.
class PadAutoHide : public Component {
    TV_COMPONENT(PadAutoHide, Component)
public:
    static void Reflect(TypeBuilder<PadAutoHide>& b);

    /// The pads shown and hidden (scene data); controls kept on screen are not listed.
    std::vector<Ref<GameObject>> pads;
    /// The pads are shown now.
    bool padsShown = true;

    /// Shows or hides every listed pad.
    void ShowPads(bool show);

    void Start() override;
    void Update() override;

private:
    static bool DrivingKey(const Input& in);
    static bool GamepadUsed(const Input& in);
    const Input* input_ = nullptr;
};

} // namespace tv
