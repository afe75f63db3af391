#pragma once

#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

namespace tv {

class Texture;

/// A texture shown through a UV window (minimaps, render-target previews, scrolling
/// backgrounds).
class RawImage : public Graphic {
    TV_COMPONENT(RawImage, Graphic)
public:
    static void Reflect(TypeBuilder<RawImage>& b);

    /// Name of the texture ("" = plain colour).
    std::string texture;
    /// A texture made in code (a scrolling pattern); drawn instead of the named one when set.
    std::shared_ptr<Texture> textureData;
    /// Part of the texture shown, texture units 0..1 (outside 0..1 repeats).
    Rect uvRect{0.f, 0.f, 1.f, 1.f};
};

} // namespace tv
