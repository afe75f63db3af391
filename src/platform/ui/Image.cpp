#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(Image)

void Image::Reflect(TypeBuilder<Image>& b) {
    b.Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Method("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) {
        // May run before the image is attached to an object, so it names the field only.
        Log::error("Image.fillAmount: not a number; keeping " + std::to_string(fillAmount_));
        return;
    }
    fillAmount_ = std::clamp(amount, 0.f, 1.f);
}

} // namespace tv
