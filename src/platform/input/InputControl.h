#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/MathTypes.h"
#include "platform/input/GamepadState.h"
#include "platform/input/KeyCode.h"

namespace tv {

class Input;

/// A control's value: one number (buttons, triggers, stick axes, keys) or a 2-vector
/// (sticks, the d-pad, the mouse position).
struct InputValue {
    /// The value; a one-number control keeps y at 0.
    Vector2 value{0.f, 0.f};
    bool isVector = false;

    float magnitude() const { return isVector ? glm::length(value) : std::abs(value.x); }
    bool operator==(const InputValue&) const = default;
};

/// One control named by a binding path such as "<Gamepad>/rightTrigger",
/// "<Gamepad>/leftStick", "<Keyboard>/space" or "<Mouse>/leftButton".
class InputControl {
public:
    enum class Device { Gamepad, Keyboard, Mouse };

    /// Resolves a path; on failure returns nothing and says why in `error`.
    static std::optional<InputControl> Parse(std::string_view path, std::string& error);

    InputValue Read(const Input& input) const;
    const std::string& path() const { return path_; }
    bool isVector() const;

private:
    enum class MouseControl { LeftButton, RightButton, MiddleButton, Position };
    Device device_ = Device::Gamepad;
    std::optional<GamepadState::Control> gamepadControl_;
    std::optional<GamepadState::Stick> gamepadStick_;
    KeyCode key_ = KeyCode::None;
    MouseControl mouse_ = MouseControl::LeftButton;
    std::string path_;
};

} // namespace tv
