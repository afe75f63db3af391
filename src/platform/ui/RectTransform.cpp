/*
 * Works out an element's screen rect on demand by recursing up the hierarchy to the Canvas, then
 * applying anchors, pivot, offsets and local scale on the way back down. Nothing is cached, so a
 * changed field or parent shows in the next GetWorldRect call.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Canvas.h"

namespace tv {

TV_DEFINE_COMPONENT(RectTransform)

void RectTransform::Reflect(TypeBuilder<RectTransform>& b) {
    b.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

Canvas* RectTransform::canvas() const { return GetComponentInParent<Canvas>().get(); }

RectTransform::Placement RectTransform::Place() const {
    // The canvas object itself covers the screen.
    if (auto c = GetComponent<Canvas>()) {
        const float s = c->scaleFactor();
        // Ends the recursion; this object's own anchors, pivot and sizes are ignored.
        return {c->screenRect(), {s, s}};
    }
    Placement parent;
    const Transform* up = transform().parent();
    const RectTransform* parentRect = nullptr;
    // Ancestors without a RectTransform are passed over, so their local scale has no effect on the
    // result.
    for (; up && !parentRect; up = up->parent()) parentRect = up->gameObject().GetComponent<RectTransform>().get();
    if (parentRect) {
        parent = parentRect->Place();
    } else if (auto c = GetComponentInParent<Canvas>()) {
        const float s = c->scaleFactor();
        parent = {c->screenRect(), {s, s}};
    } else {
        if (!reportedNoCanvas_)
            Log::error("RectTransform on '" + gameObject().name + "': no Canvas above it; placing it on a 1920×1080 screen");
        reportedNoCanvas_ = true;
        parent = {{0.f, 0.f, 1920.f, 1080.f}, {1.f, 1.f}};
    }

    const Vector2 pMin = parent.rect.min();
    const Vector2 pSize = parent.rect.size();
    const Vector2 aMin = pMin + anchorMin * pSize;
    const Vector2 aMax = pMin + anchorMax * pSize;
    const Vector2 local = Vector2(transform().localScale());
    Vector2 size = (aMax - aMin) + sizeDelta * parent.scale;
    const Vector2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition * parent.scale;
    size *= local;
    Placement out;
    // Local scale changes the size but not pivotAt, so the rect grows around its pivot. Parent x
    // 0, width 1000, scale 2; anchors and pivot 0.5, sizeDelta 100, anchoredPosition 10, local
    // scale 0.5: size 200 becomes 100, pivotAt is 520 and the left edge 470.
    out.rect = Rect{pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
    out.scale = parent.scale * local;
    return out;
}

Rect RectTransform::GetWorldRect() const { return Place().rect; }

// Leaves pivot as it is, so position places whichever point of the rect the pivot currently names.
void RectTransform::SetAnchoredRect(const Vector2& anchor, const Vector2& size, const Vector2& position) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

void RectTransform::StretchToParent() {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    sizeDelta = {0.f, 0.f};
    anchoredPosition = {0.f, 0.f};
}

} // namespace tv
