#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/GamepadState.h"
#include "platform/input/KeyCode.h"

namespace tv {

/// A named axis of the classic input table: keys push it towards -1 or +1 and it eases
/// there at `sensitivity` units a second, falling back to 0 at `gravity`; a gamepad stick
/// axis, when given, adds its analog value.
struct LegacyAxisDef {
    /// The name game code asks for ("Horizontal").
    std::string name;
    /// Keys that push towards -1 and towards +1; both held cancel out.
    std::vector<KeyCode> negativeKeys;
    std::vector<KeyCode> positiveKeys;
    /// Units per second towards the pressed direction (> 0).
    float sensitivity = 3.f;
    /// Units per second back to 0 once released (> 0).
    float gravity = 3.f;
    /// Reversing direction jumps to 0 first, so a counter-steer does not lag.
    bool snap = true;
    /// Stick axis (-1..1) that also drives it, if any.
    std::optional<GamepadState::Control> gamepadAxis;
};

/// A named button of the classic input table: held while any of its keys is.
struct LegacyButtonDef {
    /// The name game code asks for ("Restart").
    std::string name;
    /// Any of these held holds the button.
    std::vector<KeyCode> keys;
};

/// The table of legacy axes and buttons and the eased values of the axes. The defaults
/// are the desktop layout: arrows and WASD drive, F5 is "Restart" (reload the scene), F6 and
/// F7 are "Reset Rotation" and "Reset Position" (right the car / put it back at its spawn).
class LegacyAxes {
public:
    LegacyAxes();

    /// Adds or replaces the definition with that name.
    void SetAxis(LegacyAxisDef def);
    void SetButton(LegacyButtonDef def);
    const LegacyAxisDef* FindAxis(std::string_view name) const;
    const LegacyButtonDef* FindButton(std::string_view name) const;

    /// Eases every axis towards where the keys point, over `dt` real seconds.
    /// `keyDirection(def)` gives -1, 0 or +1.
    template <class F> void Advance(double dt, F&& keyDirection) {
        for (std::size_t i = 0; i < axes_.size(); ++i) Ease(i, keyDirection(axes_[i]), dt);
    }
    /// The eased key value of an axis (-1..1), 0 for an unknown name.
    float Smoothed(std::string_view name) const;
    /// Puts every eased value back to 0 (focus lost, scene changes).
    void ResetValues();

private:
    void Ease(std::size_t index, float target, double dt);
    std::vector<LegacyAxisDef> axes_;
    std::vector<float> values_;
    std::vector<LegacyButtonDef> buttons_;
};

} // namespace tv
