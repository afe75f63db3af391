/*
 * Scrolls a raw image by working out its UV rectangle from the clock in each update, so the
 * position does not depend on the frame rate.
 */
#include "race/RawImageOffset.h"

#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "platform/ui/RawImage.h"

namespace tv {

TV_DEFINE_COMPONENT(RawImageOffset)

void RawImageOffset::Reflect(TypeBuilder<RawImageOffset>& b) {
    b.Field("speed", &RawImageOffset::speed).Field("image", &RawImageOffset::image);
}

void RawImageOffset::Update() {
    const float t = -static_cast<float>(time().time) * speed;
    frame = t;
    // At speed 2 after 10 seconds, t is -20 and the offset -5.
    offectX = t * 0.25f;
    if (RawImage* r = image.get()) r->uvRect = Rect{offectX, 0.f, 10.f, 0.5f};
}

} // namespace tv
