#include "controls/TouchControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Image.h"

namespace tv {

TV_DEFINE_COMPONENT(TouchControl)

void TouchControl::Reflect(TypeBuilder<TouchControl>& b) {
    b.Property("onPress", &TouchControl::pressBindings, &TouchControl::SetPressBindings)
        .Property("onRelease", &TouchControl::releaseBindings, &TouchControl::SetReleaseBindings)
        .Field("pressedColor", &TouchControl::pressedColor)
        .Field("normalColor", &TouchControl::normalColor);
}

void TouchControl::Tint(const Color& c) {
    if (Image* image = GetComponent<Image>().get()) image->color = c;
}

void TouchControl::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // A second finger on a held pedal changes nothing; the last one off releases it.
    if (fingers_++ > 0) return;
    Tint(pressedColor);
    onPress.Invoke(*this);
}

void TouchControl::OnPointerUp(const PointerEvent& e) {
    Selectable::OnPointerUp(e);
    if (fingers_ == 0 || --fingers_ > 0) return;
    Tint(normalColor);
    onRelease.Invoke(*this);
}

void TouchControl::OnDisable() {
    Selectable::OnDisable();
    if (fingers_ == 0) return;
    fingers_ = 0;
    Tint(normalColor);
    // Leaving the scene takes the setters' owner too; only a live control lets go.
    if (!gameObject().destroyRequested()) onRelease.Invoke(*this);
}

} // namespace tv
