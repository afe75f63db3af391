/*
 * Registers the textured graphic and reflects its texture name and UV window.
 */
#include "platform/ui/RawImage.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(RawImage)

void RawImage::Reflect(TypeBuilder<RawImage>& b) {
    b.Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}

} // namespace tv
