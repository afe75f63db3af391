#pragma once

#include <string>
#include <type_traits>

#include "platform/core/Reflection.h"
#include "platform/input/InputControl.h"

namespace tv {

class InputAction;

enum class InputActionType { Button, Value, PassThrough };
/// Disabled: its map is off. Waiting: enabled, at rest. Started: actuated, not yet
/// performed. Performed: actuated and reported. Canceled is only ever a callback phase;
/// the action itself goes back to Waiting.
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

/// What a callback receives: the action, the phase being reported, the value and the
/// control that drove it.
struct InputActionContext {
    const InputAction* action = nullptr;
    InputActionPhase phase = InputActionPhase::Waiting;
    InputValue value;
    /// Path of the control that drove the action ("" when canceled by disabling).
    std::string control;
    /// Real time of the input frame, seconds since start-up.
    double time = 0.0;

    bool started() const { return phase == InputActionPhase::Started; }
    bool performed() const { return phase == InputActionPhase::Performed; }
    bool canceled() const { return phase == InputActionPhase::Canceled; }

    /// float: the number, or a vector's length. Vector2: the vector, or (number, 0).
    template <class T> T ReadValue() const {
        if constexpr (std::is_same_v<T, Vector2>) return value.value;
        else return static_cast<T>(value.isVector ? value.magnitude() : value.value.x);
    }
    /// Pressed past the default press point (0.5).
    bool ReadValueAsButton() const { return value.magnitude() >= 0.5f; }
    /// The value as handlers by name take it: a float, or a Vector2 for vector controls.
    MethodArg AsArg() const {
        if (value.isVector) return MethodArg{value.value};
        return MethodArg{value.value.x};
    }
};

} // namespace tv
