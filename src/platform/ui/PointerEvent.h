#pragma once

#include "platform/core/MathTypes.h"

namespace tv {

/// One pointer (touch finger or mouse) as the EventSystem reports it to handlers.
/// Positions are screen pixels, origin bottom left, y up.
struct PointerEvent {
    int fingerId = 0;            ///< touch id; the mouse is finger 0
    Vector2 position{0.f};       ///< where the pointer is now
    Vector2 pressPosition{0.f};  ///< where it went down
    Vector2 delta{0.f};          ///< movement since the last report, pixels
};

} // namespace tv
