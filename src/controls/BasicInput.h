#pragma once

#include <string>

#include "platform/core/Component.h"

namespace tv {

class Input;
class VehicleParent;

/// Drives a car straight from named legacy input axes and buttons (keyboard, joystick); an
/// alternative to the touch and gamepad pair. An empty name leaves that input alone.
class BasicInput : public Component {
    TV_COMPONENT(BasicInput, Component)
public:
    static void Reflect(TypeBuilder<BasicInput>& b);

    /// The car's control state (found at start).
    Ref<VehicleParent> vp;
    /// Legacy axis names (values -1..1).
    std::string accelAxis;
    std::string brakeAxis;
    std::string steerAxis;
    std::string ebrakeAxis;
    /// Legacy button name held for nitro.
    std::string boostButton;
    /// Legacy names: the button's press pulses a shift; its axis holds a continuous shift.
    std::string upshiftButton;
    std::string downshiftButton;
    /// Legacy axis names of the air controls (values -1..1).
    std::string pitchAxis;
    std::string yawAxis;
    std::string rollAxis;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    const Input* input_ = nullptr;
};

} // namespace tv
