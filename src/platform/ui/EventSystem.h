#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/ui/PointerEvent.h"

namespace tv {

class Graphic;
class IPointerHandler;

/// Routes pointers (touches, the mouse) to the UI. A point hits the raycast-target
/// graphics of active, enabled canvases whose world rect contains it; the top-most hit
/// is on the canvas with the highest sortingOrder and, within it, last in hierarchy order
/// (drawn last). The press goes to the nearest IPointerHandler at or above that graphic —
/// a graphic without one above it blocks the press. The platform's input layer calls the
/// Pointer* methods; game code asks IsPointerOverUI before treating a touch as steering.
class EventSystem : public Component {
    TV_COMPONENT(EventSystem, Component)
public:
    static void Reflect(TypeBuilder<EventSystem>& b);

    /// True if a raycast-target graphic lies under the screen point (pixels, bottom-left
    /// origin). False while the event system is disabled.
    bool IsPointerOverUI(const Vector2& screenPoint) const;
    /// Raycast-target graphics under the point, top-most first.
    std::vector<Graphic*> RaycastAll(const Vector2& screenPoint) const;

    /// Routes a press; returns whether it landed on the UI. A press elsewhere ends the
    /// edit of a focused input field.
    bool PointerDown(int fingerId, const Vector2& screenPoint);
    /// Reports movement of a pressed finger to the handler it pressed.
    void PointerMove(int fingerId, const Vector2& screenPoint);
    /// Routes a release: OnPointerUp to the pressed handler, and OnPointerClick if the
    /// release is over that same handler. Returns whether it landed on the UI.
    bool PointerUp(int fingerId, const Vector2& screenPoint);
    /// Fingers currently pressed on a handler.
    bool IsPressed(int fingerId) const;

    void OnDisable() override;

private:
    struct Press {
        int fingerId = 0;
        Ref<Component> handler;
        Vector2 pressPosition{0.f};
        Vector2 last{0.f};
    };
    Component* HandlerAt(const Vector2& screenPoint, bool& overUi) const;
    Press* FindPress(int fingerId);
    void Send(Component& handler, void (IPointerHandler::*fn)(const PointerEvent&), const PointerEvent& e);

    std::vector<Press> presses_;
};

} // namespace tv
