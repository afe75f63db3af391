#pragma once

#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace tv {

/// An on-screen pedal or button that acts while held: a finger (or the mouse) going down on
/// it fires onPress, lifting it fires onRelease, wherever the finger is by then. The scene
/// binds them to the driving setters (accelerate: SetAccel 1 on press, 0 on release).
class TouchControl : public Selectable {
    TV_COMPONENT(TouchControl, Selectable)
public:
    static void Reflect(TypeBuilder<TouchControl>& b);

    /// Fired when a finger goes down on the control.
    UiEvent<> onPress;
    /// Fired when that finger lifts (or the control is disabled while held).
    UiEvent<> onRelease;
    /// Tint while held and at rest (linear RGBA), applied to the Image on this object.
    Color pressedColor{1.f, 1.f, 1.f, 0.75f};
    Color normalColor{1.f, 1.f, 1.f, 0.4f};

    /// True while a finger holds the control.
    bool held() const { return fingers_ > 0; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override;

private:
    std::vector<UiBinding> pressBindings() const { return onPress.bindings; }
    void SetPressBindings(std::vector<UiBinding> b) { onPress.bindings = std::move(b); }
    std::vector<UiBinding> releaseBindings() const { return onRelease.bindings; }
    void SetReleaseBindings(std::vector<UiBinding> b) { onRelease.bindings = std::move(b); }
    void Tint(const Color& c);
    int fingers_ = 0;
};

} // namespace tv
