/*
 * Turns setter calls, loaded data and pointer positions into one stored number. Each write ends in
 * Apply, which conforms the value to the bounds, drops changes that make no difference and decides
 * whether to fire the event. Pointer input first becomes a fraction of the rect, then passes
 * through SetNormalizedValue and SetValue to the same place.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/RectTransform.h"

namespace tv {

TV_DEFINE_COMPONENT(Slider)

void Slider::Reflect(TypeBuilder<Slider>& b) {
    b.Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::value, &Slider::SetValueWithoutNotify)
        .Field("direction", &Slider::direction)
        .Property("onValueChanged", &Slider::changeBindings, &Slider::SetChangeBindings)
        .Method("SetValue", &Slider::SetValue);
}

float Slider::Conform(float v) const {
    const float lo = std::min(min_, max_);
    const float hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range, so the result is clamped again to whole bounds: in 0.5..3.5,
    // 3.5 rounds to 4 and comes back to 3. The inner max keeps those bounds in order, as
    // std::clamp requires.
    if (whole_) v = std::clamp(std::round(v), std::ceil(lo), std::max(std::ceil(lo), std::floor(hi)));
    return v;
}

void Slider::Apply(float v, bool notify) {
    // A NaN would pass through std::clamp and then compare unequal to every value, itself
    // included.
    if (std::isnan(v)) {
        Log::error("Slider.value: not a number; keeping " + std::to_string(value_));
        return;
    }
    const float conformed = Conform(v);
    if (conformed == value_) return;
    // Stored before the event fires, so a listener reads the new value, and setting it again from
    // there stops at the check above.
    value_ = conformed;
    // Unattached sliders (being configured) have no one to notify yet.
    if (notify && attached()) onValueChanged.Invoke(*this, value_);
}

void Slider::SetValue(float v) { Apply(v, true); }
void Slider::SetValueWithoutNotify(float v) { Apply(v, false); }

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) return Log::error("Slider.minValue: not a number");
    min_ = v;
    Apply(value_, true);
}
void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) return Log::error("Slider.maxValue: not a number");
    max_ = v;
    Apply(value_, true);
}
void Slider::SetWholeNumbers(bool whole) {
    whole_ = whole;
    Apply(value_, true);
}

float Slider::normalizedValue() const {
    if (min_ == max_) return 0.f;
    // Works for reversed bounds too: with 10..0 and value 2.5 it is -7.5 / -10 = 0.75.
    return (value_ - min_) / (max_ - min_);
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return Log::error("Slider.normalizedValue: not a number");
    SetValue(min_ + (max_ - min_) * std::clamp(t, 0.f, 1.f));
}

void Slider::SetFromPointer(const Vector2& p) {
    if (!IsInteractable()) return;
    const RectTransform* rt = GetComponent<RectTransform>().get();
    if (!rt) return;
    const Rect r = rt->GetWorldRect();
    float t = 0.f;
    // Places beyond the rect give t outside 0..1, which SetNormalizedValue clamps. RightToLeft
    // with x 100, width 200 and a press at 150 gives (300 - 150) / 200 = 0.75.
    switch (direction) {
    case SliderDirection::LeftToRight: t = r.width > 0.f ? (p.x - r.x) / r.width : 0.f; break;
    case SliderDirection::RightToLeft: t = r.width > 0.f ? (r.xMax() - p.x) / r.width : 0.f; break;
    case SliderDirection::BottomToTop: t = r.height > 0.f ? (p.y - r.y) / r.height : 0.f; break;
    case SliderDirection::TopToBottom: t = r.height > 0.f ? (r.yMax() - p.y) / r.height : 0.f; break;
    }
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) { SetFromPointer(e.position); }

} // namespace tv
