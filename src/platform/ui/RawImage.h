#pragma once

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

namespace tv {

/// A texture shown through a UV window (minimaps, render-target previews, scrolling
/// backgrounds).
class RawImage : public Graphic {
    TV_COMPONENT(RawImage, Graphic)
public:
    static void Reflect(TypeBuilder<RawImage>& b);

    /// Name of the texture ("" = plain colour).
    std::string texture;
    /// Part of the texture shown, texture units 0..1 (outside 0..1 repeats).
    Rect uvRect{0.f, 0.f, 1.f, 1.f};
};

} // namespace tv
