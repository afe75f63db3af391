/*
 * Stacks the active children of a content object along one axis and slides that object to scroll.
 * Layout does all the placing and refreshes itemStarts_ and contentLength_, which ScrollTo and
 * OnDrag turn into a normalized position. That fraction is the scroll state, so when the list
 * grows or shrinks the fraction is kept, not the pixel offset.
 */
#include "platform/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tv {

TV_DEFINE_COMPONENT(ScrollList)

void ScrollList::Reflect(TypeBuilder<ScrollList>& b) {
    b.Field("content", &ScrollList::content)
        .Field("horizontal", &ScrollList::horizontal)
        .Field("spacing", &ScrollList::spacing)
        .Property("normalizedPosition", &ScrollList::normalizedPosition, &ScrollList::SetNormalizedPosition)
        .Method("ScrollTo", &ScrollList::ScrollTo);
}

std::vector<RectTransform*> ScrollList::Items() const {
    std::vector<RectTransform*> out;
    RectTransform* c = content.get();
    if (!c) return out;
    for (Transform* child : c->transform().children()) {
        GameObject& go = child->gameObject();
        // Children awaiting destruction are skipped too, so the remaining items close the gap and
        // take new indices at once.
        if (!go.activeSelf() || go.destroyRequested()) continue;
        if (auto rt = go.GetComponent<RectTransform>()) out.push_back(rt.get());
    }
    return out;
}

int ScrollList::itemCount() const { return static_cast<int>(Items().size()); }

GameObject* ScrollList::GetItem(int index) const {
    const auto items = Items();
    if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
    return &items[static_cast<std::size_t>(index)]->gameObject();
}

float ScrollList::Scale() const {
    const Canvas* c = GetComponentInParent<Canvas>().get();
    const float s = c ? c->scaleFactor() : 1.f;
    // Callers divide by this, so it must stay above zero.
    return s > 0.f ? s : 1.f;
}

float ScrollList::ViewportLength() const {
    const RectTransform* view = GetComponent<RectTransform>().get();
    if (!view) return 0.f;
    const Rect r = view->GetWorldRect();
    // World rects are in screen pixels; dividing by the canvas scale makes the length comparable
    // with contentLength_.
    return (horizontal ? r.width : r.height) / Scale();
}

void ScrollList::SetNormalizedPosition(float t) {
    if (std::isnan(t)) return Log::error("ScrollList.normalizedPosition: not a number");
    normalized_ = std::clamp(t, 0.f, 1.f);
    // Before the list is attached only the value is stored; a later Layout applies it.
    if (registry()) Layout();
}

void ScrollList::Layout() {
    RectTransform* c = content.get();
    if (!c) {
        if (!reportedNoContent_) Log::error("ScrollList on '" + gameObject().name + "': no content set");
        reportedNoContent_ = true;
        return;
    }
    const auto items = Items();
    const float gap = std::max(0.f, spacing);
    itemStarts_.clear();
    float cursor = 0.f;
    for (RectTransform* item : items) {
        itemStarts_.push_back(cursor);
        if (horizontal) {
            item->anchorMin = {0.f, 0.f};
            item->anchorMax = {0.f, 1.f};
            item->pivot = {0.f, 0.5f};
            item->anchoredPosition = {cursor, 0.f};
            // Zero with stretched anchors makes the item as tall as the content. Its x is left
            // alone, since that is the item's own length.
            item->sizeDelta.y = 0.f;
            cursor += item->sizeDelta.x + gap;
        } else {
            item->anchorMin = {0.f, 1.f};
            item->anchorMax = {1.f, 1.f};
            item->pivot = {0.5f, 1.f};
            item->anchoredPosition = {0.f, -cursor};
            item->sizeDelta.x = 0.f;
            cursor += item->sizeDelta.y + gap;
        }
    }
    // Drops the gap added after the last item: three items of 100 with gap 10 leave cursor at 330
    // and give 320. An empty list is kept from going negative.
    contentLength_ = items.empty() ? 0.f : cursor - gap;
    // Content shorter than the viewport gives offset 0, so it rests at the start whatever the
    // position.
    const float offset = normalized_ * std::max(0.f, contentLength_ - ViewportLength());
    if (horizontal) {
        c->anchorMin = {0.f, 0.f};
        c->anchorMax = {0.f, 1.f};
        c->pivot = {0.f, 0.5f};
        c->sizeDelta = {contentLength_, 0.f};
        c->anchoredPosition = {-offset, 0.f};
    } else {
        c->anchorMin = {0.f, 1.f};
        c->anchorMax = {1.f, 1.f};
        c->pivot = {0.5f, 1.f};
        c->sizeDelta = {0.f, contentLength_};
        // y points up, so a positive offset lifts the content past the viewport's top edge and
        // brings later items into view.
        c->anchoredPosition = {0.f, offset};
    }
}

void ScrollList::ScrollTo(int index) {
    // Brings itemStarts_ and contentLength_ up to date before the index is checked against them.
    Layout();
    if (index < 0 || index >= static_cast<int>(itemStarts_.size())) {
        Log::error("ScrollList on '" + gameObject().name + "': ScrollTo(" + std::to_string(index) + ") outside the " +
                   std::to_string(itemStarts_.size()) + " items");
        return;
    }
    const float range = contentLength_ - ViewportLength();
    // Five items of 100 without gaps in a viewport of 300 give range 200: index 1 becomes 0.5,
    // while index 4 gives 2 and is clamped to 1, the end of the list.
    SetNormalizedPosition(range > 0.f ? itemStarts_[static_cast<std::size_t>(index)] / range : 0.f);
}

void ScrollList::LateUpdate() { Layout(); }

void ScrollList::OnDrag(const PointerEvent& e) {
    const float range = contentLength_ - ViewportLength();
    // Nothing to scroll when all items fit; this also keeps the division below from dividing by
    // zero.
    if (!(range > 0.f)) return;
    // Content follows the finger: up (vertical) or left (horizontal) reveals later items.
    const float moved = (horizontal ? -e.delta.x : e.delta.y) / Scale();
    // At scale 2 and range 200, a 40 pixel upward drag on a vertical list is 20 reference pixels
    // and adds 0.1.
    SetNormalizedPosition(normalized_ + moved / range);
}

} // namespace tv
