/*
 * Copies a slider's normalized value into an image's fill amount on every LateUpdate; while either
 * reference is unset, the image keeps its last fill.
 */
#include "content/ProgressFill.h"

#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace tv {

TV_DEFINE_COMPONENT(ProgressFill)

void ProgressFill::Reflect(TypeBuilder<ProgressFill>& b) {
    b.Field("slider", &ProgressFill::slider).Field("fill", &ProgressFill::fill);
}

void ProgressFill::LateUpdate() {
    if (Slider* s = slider.get())
        if (Image* f = fill.get()) f->SetFillAmount(s->normalizedValue());
}

} // namespace tv
