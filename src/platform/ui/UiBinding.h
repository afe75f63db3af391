#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace tv {

/// The stored argument of a UiBinding. Empty means "pass the event's own value" (the
/// slider value, the toggle state, the edited text); a button passes nothing.
struct BindingArgument {
    MethodArg value;
    BindingArgument() = default;
    BindingArgument(MethodArg v) : value(std::move(v)) {}  // NOLINT: implicit on purpose
    bool empty() const { return value.index() == 0; }
    bool operator==(const BindingArgument&) const = default;
};

/// A call by name wired in data: when the widget fires, `method` of `target` is called
/// through Component::Call with `argument`. In data: {"target": "<object path>#n",
/// "method": "OnPlay", "argument": null | true | 3 | 0.5 | "text" | [x, y]}.
struct UiBinding {
    static void Reflect(TypeBuilder<UiBinding>& b);

    /// Component whose operation is called; a binding whose target is gone is reported.
    Ref<Component> target;
    /// Name of the operation in the target's reflection table.
    std::string method;
    BindingArgument argument;
};

} // namespace tv
