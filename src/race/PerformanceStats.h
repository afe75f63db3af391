#pragma once

#include "platform/core/Component.h"

namespace tv {

class Text;

/// An "FPS: n" counter: the frames of the last second of game time.
class PerformanceStats : public Component {
    TV_COMPONENT(PerformanceStats, Component)
public:
    static void Reflect(TypeBuilder<PerformanceStats>& b);

    Ref<Text> fpsText;
    /// Seconds left before the next refresh, >= 0.
    float fpsUpdateTime = 0.f;
    /// Frames counted since the last refresh.
    int frames = 0;

    void Update() override;
    /// Reloads the scene at time scale 1.
    void Restart();
};

} // namespace tv
