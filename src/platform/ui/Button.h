#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace tv {

/// A push button. A press released over it again is a click, which fires onClick.
class Button : public Selectable {
    TV_COMPONENT(Button, Selectable)
public:
    static void Reflect(TypeBuilder<Button>& b);

    /// Fired on each click: bindings from data, then listeners from code.
    UiEvent<> onClick;

    /// Shorthand for onClick.AddListener.
    UiEvent<>::ListenerId AddListener(std::function<void()> listener) {
        return onClick.AddListener(std::move(listener));
    }
    /// Acts as if the player clicked: fires onClick when the button is interactable.
    void Click();

    void OnPointerClick(const PointerEvent&) override;

private:
    std::vector<UiBinding> clickBindings() const { return onClick.bindings; }
    void SetClickBindings(std::vector<UiBinding> b) { onClick.bindings = std::move(b); }
};

} // namespace tv
