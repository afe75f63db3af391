/*
 * Derives one UI scale from the stored screen size and the reference layout, afresh on each call,
 * so a resize or changed field shows at the next scaleFactor().
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(Canvas)

void Canvas::Reflect(TypeBuilder<Canvas>& b) {
    b.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::scaleFactor() const {
    // Negated so that a NaN side also ends here, before the divisions.
    if (!(referenceResolution.x > 0.f && referenceResolution.y > 0.f)) return 1.f;
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::fmin(screenSize_.x / referenceResolution.x, screenSize_.y / referenceResolution.y);
    const float match = std::isfinite(matchWidthOrHeight) ? std::fmin(std::fmax(matchWidthOrHeight, 0.f), 1.f) : 0.f;
    // At 3840×1080 against 1920×1080 the logs are 1 and 0, so a match of 0.5 gives 2^0.5, about
    // 1.41.
    const float logW = std::log2(screenSize_.x / referenceResolution.x);
    const float logH = std::log2(screenSize_.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * match);
}

void Canvas::SetScreenSize(const Vector2& pixels) {
    // NaN fails the >= tests, while infinity passes them and needs isfinite. A rejected size
    // leaves the previous one in place, so scaleFactor never takes the log of zero.
    if (!(pixels.x >= 1.f && pixels.y >= 1.f) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
        Log::error("Canvas.SetScreenSize: screen size must be at least 1×1 pixels, got " +
                   std::to_string(pixels.x) + "×" + std::to_string(pixels.y));
        return;
    }
    screenSize_ = pixels;
}

} // namespace tv
