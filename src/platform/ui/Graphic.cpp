/*
 * Registers the base of drawable UI elements with its two reflected fields, and looks up its
 * RectTransform and Canvas afresh on every call instead of storing pointers.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tv {

TV_DEFINE_COMPONENT(Graphic)

void Graphic::Reflect(TypeBuilder<Graphic>& b) {
    b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>().get(); }
Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>().get(); }

} // namespace tv
