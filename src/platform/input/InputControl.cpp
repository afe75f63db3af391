/*
 * Resolves binding path text into a device and a control once, then reads that control's current
 * value from an Input. Parse fills only the fields that belong to the named device, and isVector
 * and Read pick their branch from those fields. Read needs an object that came from a successful
 * Parse: a Gamepad control that is not a stick must hold gamepadControl_.
 */
#include "platform/input/InputControl.h"

#include "platform/input/Input.h"

namespace tv {

std::optional<InputControl> InputControl::Parse(std::string_view path, std::string& error) {
    InputControl c;
    c.path_ = std::string(path);
    if (!path.starts_with('<')) {
        error = "control path '" + c.path_ + "' must start with a device such as <Gamepad>";
        return std::nullopt;
    }
    // In "<Gamepad>/leftStick" the match is at 8, so the device is the 7 characters from 1 and the
    // control starts at 10. Only the first match splits the path, so "dpad/up" keeps its own
    // slash.
    const auto close = path.find(">/");
    if (close == std::string_view::npos) {
        error = "control path '" + c.path_ + "' must read <Device>/control";
        return std::nullopt;
    }
    const std::string_view device = path.substr(1, close - 1);
    const std::string_view control = path.substr(close + 2);
    if (device == "Gamepad") {
        c.device_ = Device::Gamepad;
        // A failed stick lookup leaves gamepadStick_ empty, which is how Read and isVector tell a
        // single control from a stick.
        if ((c.gamepadStick_ = GamepadState::StickFromName(control))) return c;
        if ((c.gamepadControl_ = GamepadState::ControlFromName(control))) return c;
    } else if (device == "Keyboard") {
        c.device_ = Device::Keyboard;
        if (auto k = KeyFromControlName(control)) {
            c.key_ = *k;
            return c;
        }
    } else if (device == "Mouse") {
        c.device_ = Device::Mouse;
        if (control == "leftButton") c.mouse_ = MouseControl::LeftButton;
        else if (control == "rightButton") c.mouse_ = MouseControl::RightButton;
        else if (control == "middleButton") c.mouse_ = MouseControl::MiddleButton;
        else if (control == "position") c.mouse_ = MouseControl::Position;
        else {
            error = "no control '" + std::string(control) + "' on <Mouse> in '" + c.path_ + "'";
            return std::nullopt;
        }
        return c;
    } else {
        error = "unsupported device <" + std::string(device) + "> in '" + c.path_ +
                "' (known: <Gamepad>, <Keyboard>, <Mouse>)";
        return std::nullopt;
    }
    // Reached by Gamepad and Keyboard paths whose control name was not found; the Mouse branch
    // reports its own.
    error = "no control '" + std::string(control) + "' on <" + std::string(device) + "> in '" + c.path_ + "'";
    return std::nullopt;
}

// Must agree with the flag that Read puts in its InputValue for the same control.
bool InputControl::isVector() const {
    return (device_ == Device::Gamepad && gamepadStick_) ||
           (device_ == Device::Mouse && mouse_ == MouseControl::Position);
}

InputValue InputControl::Read(const Input& input) const {
    switch (device_) {
    case Device::Gamepad:
        if (gamepadStick_) return {input.gamepad().ReadStick(*gamepadStick_), true};
        return {{input.gamepad().Read(*gamepadControl_), 0.f}, false};
    case Device::Keyboard: return {{input.GetKey(key_) ? 1.f : 0.f, 0.f}, false};
    case Device::Mouse:
        switch (mouse_) {
        case MouseControl::LeftButton: return {{input.GetMouseButton(0) ? 1.f : 0.f, 0.f}, false};
        case MouseControl::RightButton: return {{input.GetMouseButton(1) ? 1.f : 0.f, 0.f}, false};
        case MouseControl::MiddleButton: return {{input.GetMouseButton(2) ? 1.f : 0.f, 0.f}, false};
        case MouseControl::Position: return {input.mousePosition(), true};
        }
    }
    return {};
}

} // namespace tv
