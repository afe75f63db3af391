#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/core/MathTypes.h"

namespace tv {

/// The controls of one gamepad in the standard layout, named as action bindings name them
/// ("buttonSouth", "rightTrigger", "leftStick/x", "dpad/up", ...). Every gamepad the
/// device layer knows feeds this one state, so any of them drives the game.
class GamepadState {
public:
    /// The single-value controls. Buttons read 0 or 1, triggers 0..1, stick axes -1..1
    /// (y up).
    enum class Control {
        ButtonSouth, ButtonEast, ButtonWest, ButtonNorth,
        LeftShoulder, RightShoulder, Start, Select,
        LeftStickPress, RightStickPress,
        DpadUp, DpadDown, DpadLeft, DpadRight,
        LeftTrigger, RightTrigger,
        LeftStickX, LeftStickY, RightStickX, RightStickY,
        Count
    };
    /// The two-value controls, read as one 2-vector.
    enum class Stick { LeftStick, RightStick, Dpad };

    static constexpr std::size_t kControlCount = static_cast<std::size_t>(Control::Count);
    /// Radial dead zone of the sticks: below the lower bound reads 0, above the upper reads
    /// full length; in between is rescaled.
    static constexpr float kStickDeadzoneMin = 0.125f;
    static constexpr float kStickDeadzoneMax = 0.925f;

    /// A control by its name ("buttonSouth", "leftStick/x"; "a", "cross" and the other
    /// face-button aliases work too).
    static std::optional<Control> ControlFromName(std::string_view name);
    static std::optional<Stick> StickFromName(std::string_view name);
    static std::string_view ControlName(Control c);
    static bool IsStickAxis(Control c);

    /// Stores a raw value; clamped to the control's range.
    void Set(Control c, float value);
    /// Sets every control back to rest.
    void Reset();

    /// The control's value as the game reads it (stick axes after the dead zone).
    float Read(Control c) const;
    /// Raw stored value, before the dead zone.
    float ReadRaw(Control c) const { return values_[static_cast<std::size_t>(c)]; }
    Vector2 ReadStick(Stick s) const;

    /// At least one gamepad is plugged in.
    bool connected = false;

private:
    std::array<float, kControlCount> values_{};
};

} // namespace tv
