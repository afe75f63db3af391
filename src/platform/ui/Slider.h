#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace tv {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value picked along a track (volume, sensitivity). The value always lies in
/// minValue..maxValue and is whole when wholeNumbers is set (halves round away from
/// zero); setting the bounds or wholeNumbers re-applies that rule. A press or drag sets the
/// value from the pointer's place along the slider's rect.
class Slider : public Selectable {
    TV_COMPONENT(Slider, Selectable)
public:
    static void Reflect(TypeBuilder<Slider>& b);

    /// Which way the value grows along the rect.
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Fired with the new value whenever it changes (not by SetValueWithoutNotify).
    /// Bindings without a stored argument receive the value.
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    /// Sets the value (clamped and rounded) without firing onValueChanged.
    void SetValueWithoutNotify(float v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void SetWholeNumbers(bool whole);
    /// Value as a fraction of the range, 0..1 (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    float Conform(float v) const;
    void Apply(float v, bool notify);
    void SetFromPointer(const Vector2& screenPoint);
    std::vector<UiBinding> changeBindings() const { return onValueChanged.bindings; }
    void SetChangeBindings(std::vector<UiBinding> b) { onValueChanged.bindings = std::move(b); }

    float min_ = 0.f;
    float max_ = 1.f;
    float value_ = 0.f;
    bool whole_ = false;
};

} // namespace tv
