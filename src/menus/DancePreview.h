#pragma once

#include "platform/core/Component.h"

namespace tv {

/// A dance template's body: the driver figure hops and turns beside the garage car in the
/// dance's own rhythm, then removes itself, so picks never pile up.
class DancePreview : public Component {
    TV_COMPONENT(DancePreview, Component)
public:
    static void Reflect(TypeBuilder<DancePreview>& b);

    /// Seconds of game time before the preview removes itself, 0..5.
    float lifetime = 3.f;
    /// Hops per second, >= 0.
    float tempo = 2.f;
    /// Turn rate, degrees per second.
    float spin = 180.f;
    /// Hop height, metres, >= 0.
    float hop = 0.25f;
    /// Offset from the garage car (tagged "Igrok"), metres; without a car, from where the
    /// preview was placed.
    Vector3 offset{-2.4f, 0.f, -1.4f};

    void Start() override;
    void Update() override;

private:
    Vector3 base_{0.f};
    double age_ = 0.0;
};

} // namespace tv
