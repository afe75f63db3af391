#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace tv {

enum class ImageType { Simple, Filled };

/// How a Filled image reveals itself as fillAmount grows.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// A coloured sprite, optionally partly filled (gauges, timers, progress rings).
class Image : public Graphic {
    TV_COMPONENT(Image, Graphic)
public:
    static void Reflect(TypeBuilder<Image>& b);

    /// Name of the sprite in the UI atlas ("" = a plain colour rectangle).
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    /// Radial90: corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    /// Radial180: edge 0 bottom, 1 left, 2 top, 3 right. Radial360: 0 bottom, 1 right,
    /// 2 top, 3 left.
    int fillOrigin = 0;
    /// Radial fills sweep clockwise (else counter-clockwise).
    bool fillClockwise = true;
    /// Keeps the sprite's aspect ratio inside the rect.
    bool preserveAspect = false;

    /// Share shown for a Filled image, 0..1.
    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1; a value that is not a number is reported and ignored.
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.f;
};

} // namespace tv
