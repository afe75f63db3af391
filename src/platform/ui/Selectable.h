#pragma once

#include "platform/core/Component.h"
#include "platform/ui/IPointerHandler.h"

namespace tv {

/// Base of the widgets a player operates (button, slider, toggle, input field).
class Selectable : public Component, public IPointerHandler {
    TV_COMPONENT(Selectable, Component)
public:
    static void Reflect(TypeBuilder<Selectable>& b);

    /// Accepts input; a non-interactable widget ignores pointers and simulated clicks.
    bool interactable = true;
    /// True while the pointer holds it down (for the pressed look).
    bool isPressed() const { return pressed_; }

    /// interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && attached() && isActiveAndEnabled(); }

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnDisable() override;

protected:
    Selectable() = default;
    /// On an object yet (widgets can be configured before AddComponent attaches them).
    bool attached() const { return registry() != nullptr; }

private:
    bool pressed_ = false;
};

} // namespace tv
