#pragma once

#include "platform/ui/PointerEvent.h"

namespace tv {

/// Implemented by UI components that react to pointers. The EventSystem sends a press to
/// the nearest handler at or above the top-most raycast target under the pointer; moves
/// and the release go to that same handler, and a release over it again is a click.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    /// The pointer moved while pressed on this handler.
    virtual void OnDrag(const PointerEvent&) {}
};

} // namespace tv
