#pragma once

#include <cstdint>

#include "platform/core/MathTypes.h"

namespace tv {

/// Where a finger is in its life. A finger is reported Began in its first frame, Moved or
/// Stationary while it stays, and Ended or Canceled in the frame it lifts; after that it is
/// gone.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame.
struct Touch {
    /// Stable id while the finger stays down; the mouse is finger 0, screen fingers count from 1.
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    /// Pixels from the bottom-left corner of the window, y up.
    Vector2 position{0.f, 0.f};
    /// Pixels moved since the previous frame (0 in the frame it began).
    Vector2 deltaPosition{0.f, 0.f};
    /// Real time (seconds since start-up) when the finger went down.
    double pressStartTime = 0.0;
};

} // namespace tv
