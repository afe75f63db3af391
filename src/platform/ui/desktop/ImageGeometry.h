#pragma once

#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/desktop/UiVertex.h"

namespace tv {

/// The triangles of UI images: plain quads and the partly filled shapes of Filled images
/// (bars and radial sweeps). Texture coordinates run 0..1 over the rect, mapped into `uv`.
class ImageGeometry {
public:
    /// A rectangle as two triangles.
    static void AppendQuad(std::vector<UiVertex>& out, const Rect& rect, const Rect& uv, const Color& color);
    /// What an Image of this type, fill method, origin, direction and amount shows of `rect`.
    static void AppendImage(std::vector<UiVertex>& out, const Rect& rect, const Image& image, const Color& color,
                            const Rect& uv = {0.f, 0.f, 1.f, 1.f});
    /// A radial sweep: a fan from `centre` (inside or on the edge of `rect`), starting at
    /// `startDegrees` (0 = +x, counter-clockwise positive) and turning `sweepDegrees`
    /// (negative = clockwise), clipped to the rect.
    static void AppendSweep(std::vector<UiVertex>& out, const Rect& rect, const Vector2& centre, float startDegrees,
                            float sweepDegrees, const Rect& uv, const Color& color);
};

} // namespace tv
