#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace tv {

/// An on/off switch (settings check boxes); a click flips it.
class Toggle : public Selectable {
    TV_COMPONENT(Toggle, Selectable)
public:
    static void Reflect(TypeBuilder<Toggle>& b);

    /// Fired with the new state whenever it changes (not by SetIsOnWithoutNotify).
    /// Bindings without a stored argument receive the state.
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

    void OnPointerClick(const PointerEvent&) override;

private:
    std::vector<UiBinding> changeBindings() const { return onValueChanged.bindings; }
    void SetChangeBindings(std::vector<UiBinding> b) { onValueChanged.bindings = std::move(b); }

    bool isOn_ = true;
};

} // namespace tv
