/*
 * Stores a boolean that clicks flip, firing the event only for a real change on an attached
 * toggle.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(Toggle)

void Toggle::Reflect(TypeBuilder<Toggle>& b) {
    b.Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .Property("onValueChanged", &Toggle::changeBindings, &Toggle::SetChangeBindings)
        .Method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // Set before the event, so a listener that sets the same state again stops at the check above.
    isOn_ = on;
    if (attached()) onValueChanged.Invoke(*this, isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

} // namespace tv
