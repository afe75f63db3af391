#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/IPointerHandler.h"

namespace tv {

class RectTransform;

/// A scrolling list (car picker, leaderboard): the active children of `content` are the
/// items, stacked in sibling order along the list axis, each keeping its own length
/// (sizeDelta y for a vertical list, x for a horizontal one) and stretched across. The
/// list's own RectTransform is the viewport. Layout runs every LateUpdate and on scroll
/// calls; dragging on the list scrolls it.
class ScrollList : public Component, public IPointerHandler {
    TV_COMPONENT(ScrollList, Component)
public:
    static void Reflect(TypeBuilder<ScrollList>& b);

    /// The object holding the items (a child of the list).
    Ref<RectTransform> content;
    /// Items run left to right; otherwise top to bottom.
    bool horizontal = false;
    /// Gap between items, reference pixels, >= 0.
    float spacing = 0.f;

    /// Scroll position, 0..1: 0 shows the start of the list (top, or left), 1 its end.
    float normalizedPosition() const { return normalized_; }
    void SetNormalizedPosition(float t);
    /// Scrolls so item `index` sits at the start of the viewport (as far as the list
    /// allows). An index outside the list is reported and ignored.
    void ScrollTo(int index);
    int itemCount() const;
    /// Item object by index in list order; null outside the list.
    GameObject* GetItem(int index) const;
    /// Length of all items and gaps, reference pixels (after the last layout).
    float contentLength() const { return contentLength_; }

    /// Places the items and the content for the current scroll position.
    void Layout();

    void LateUpdate() override;
    void OnDrag(const PointerEvent& e) override;

private:
    std::vector<RectTransform*> Items() const;
    float ViewportLength() const;
    float Scale() const;

    std::vector<float> itemStarts_;
    float contentLength_ = 0.f;
    float normalized_ = 0.f;
    bool reportedNoContent_ = false;
};

} // namespace tv
