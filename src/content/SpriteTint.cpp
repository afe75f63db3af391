/*
 * Recolours an image every frame according to the ending of its sprite name.
 */
#include "content/SpriteTint.h"

#include <string_view>

#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Image.h"

namespace tv {

TV_DEFINE_COMPONENT(SpriteTint)

void SpriteTint::Reflect(TypeBuilder<SpriteTint>& b) {
    b.Field("image", &SpriteTint::image).Field("normal", &SpriteTint::normal).Field("selected", &SpriteTint::selected);
}

void SpriteTint::LateUpdate() {
    Image* img = image.get();
    if (!img) return;
    constexpr std::string_view kMark = "_selected";
    const std::string& s = img->sprite;
    // The length check comes first: for a shorter name the unsigned subtraction would wrap and
    // compare would throw.
    const bool on = s.size() >= kMark.size() && s.compare(s.size() - kMark.size(), kMark.size(), kMark) == 0;
    img->color = on ? selected : normal;
}

} // namespace tv
