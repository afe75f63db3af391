/*
 * Exposes the click bindings to reflection as "onClick" and sends both pointer clicks and clicks
 * from code through one interactable check.
 */
#include "platform/ui/Button.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(Button)

void Button::Reflect(TypeBuilder<Button>& b) {
    b.Property("onClick", &Button::clickBindings, &Button::SetClickBindings).Method("Click", &Button::Click);
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke(*this);
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

} // namespace tv
