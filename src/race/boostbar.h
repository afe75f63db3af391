#pragma once

#include "platform/core/Component.h"
#include "vehicle/NitroGauge.h"

namespace tv {

class Image;

/// The radial nitro heat gauge. The player's engine writes the gauge value every physics
/// step; the gauge shows it every frame. A full gauge fills half the ring.
class boostbar : public Component, public NitroGauge {
    TV_COMPONENT(boostbar, Component)
public:
    static void Reflect(TypeBuilder<boostbar>& b);

    /// The gauge image, a radial fill.
    Ref<Image> _bar;
    /// Gauge value, 0..100 (100 = about to overheat).
    float _boostValue = 0.f;

    /// Sets the fill of `_bar` from a gauge value 0..100: value / 100 x 180 / 360.
    void boostChange(float boostValue);
    /// The engine's write of the gauge value.
    void SetNitroHeat(float value) override { _boostValue = value; }

    void Update() override;
};

} // namespace tv
