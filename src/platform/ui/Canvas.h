#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/ui/Rect.h"

namespace tv {

/// How a canvas fits its reference layout to a screen of another shape.
enum class ScreenMatchMode {
    /// Follow the width, the height or a blend of both (matchWidthOrHeight).
    MatchWidthOrHeight,
    /// Scale by the tighter side, so the canvas is never smaller than the reference in
    /// either direction: a layout anchored to the corners and edges only gains room.
    Expand,
};

/// Root of a screen-space UI tree. Layouts are authored in reference pixels of a
/// 1920×1080 landscape screen; the canvas scales them to the real screen, which the
/// platform reports through SetScreenSize (headless runs keep the reference size).
class Canvas : public Component {
    TV_COMPONENT(Canvas, Component)
public:
    static void Reflect(TypeBuilder<Canvas>& b);

    /// Size of the screen the layout was authored for, reference pixels, both > 0.
    Vector2 referenceResolution{1920.f, 1080.f};
    /// How the reference size meets the screen.
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// With MatchWidthOrHeight: which screen side the scale follows, 0..1: 0 = width, 1 =
    /// height, between them a blend in log space (0.5 keeps the layout balanced on phones
    /// and tablets alike).
    float matchWidthOrHeight = 0.5f;
    /// Draw and hit-test order among canvases; higher is on top.
    int sortingOrder = 0;

    /// Screen pixels per reference pixel, > 0.
    float scaleFactor() const;
    /// Screen size, pixels.
    Vector2 screenSize() const { return screenSize_; }
    /// Set by the platform on start and on every resize. Sizes below 1 pixel are reported
    /// and ignored.
    void SetScreenSize(const Vector2& pixels);
    /// The whole screen: (0, 0, width, height).
    Rect screenRect() const { return {0.f, 0.f, screenSize_.x, screenSize_.y}; }

private:
    Vector2 screenSize_{1920.f, 1080.f};
};

} // namespace tv
