/*
 * Reflects the four rectangle fields, so a Rect can be a reflected value.
 */
#include "platform/ui/Rect.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

void Rect::Reflect(TypeBuilder<Rect>& b) {
    b.Field("x", &Rect::x).Field("y", &Rect::y).Field("width", &Rect::width).Field("height", &Rect::height);
}

} // namespace tv
