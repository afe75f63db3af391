#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/ui/Rect.h"

namespace tv {

class Canvas;

/// Places a UI element inside its parent's rect. The anchors mark fractions of the
/// parent rect; `sizeDelta` is added to the span between the anchors and
/// `anchoredPosition` moves the pivot away from its anchor point. Lengths are reference
/// pixels, scaled by the canvas (and by the objects' local scale x/y). Rotation is not
/// applied: UI rects are axis-aligned.
class RectTransform : public Component {
    TV_COMPONENT(RectTransform, Component)
public:
    static void Reflect(TypeBuilder<RectTransform>& b);

    /// Lower-left anchor as a fraction of the parent rect, each 0..1.
    Vector2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor as a fraction of the parent rect, each 0..1, >= anchorMin.
    Vector2 anchorMax{0.5f, 0.5f};
    /// Point of the rect that anchoredPosition places and that scaling keeps fixed, as a
    /// fraction of the rect's own size, each 0..1 (0.5, 0.5 = centre).
    Vector2 pivot{0.5f, 0.5f};
    /// Pivot offset from the anchor reference point, reference pixels.
    Vector2 anchoredPosition{0.f, 0.f};
    /// Size minus the span between the anchors, reference pixels (with equal anchors it is
    /// the size itself).
    Vector2 sizeDelta{100.f, 100.f};

    /// The element's rect in screen pixels (origin bottom left, y up), through its parent
    /// RectTransforms up to the Canvas. Without a canvas above it, it is placed on a
    /// 1920×1080 reference screen and the fact is reported once.
    Rect GetWorldRect() const;
    /// The canvas this element belongs to (the nearest one above, or on this object).
    Canvas* canvas() const;

    /// Anchors at one point with this size and position (a common layout call).
    void SetAnchoredRect(const Vector2& anchor, const Vector2& size, const Vector2& position);
    /// Anchors stretched over the whole parent, with no margin.
    void StretchToParent();

private:
    struct Placement {
        Rect rect;
        Vector2 scale{1.f, 1.f};  // screen pixels per local reference pixel
    };
    Placement Place() const;
    mutable bool reportedNoCanvas_ = false;
};

} // namespace tv
