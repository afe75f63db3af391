/*
 * Tracks the pressed look: a press counts only if the widget is interactable at that moment, and
 * release or disabling clears it.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(Selectable)

void Selectable::Reflect(TypeBuilder<Selectable>& b) { b.Field("interactable", &Selectable::interactable); }

void Selectable::OnPointerDown(const PointerEvent&) { pressed_ = IsInteractable(); }
void Selectable::OnPointerUp(const PointerEvent&) { pressed_ = false; }
void Selectable::OnDisable() { pressed_ = false; }

} // namespace tv
