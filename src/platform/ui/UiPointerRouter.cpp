/*
 * On each update with touches, finds a usable EventSystem and passes it the touches that began,
 * moved or ended, keyed by finger id.
 */
#include "platform/ui/UiPointerRouter.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace tv {

void UiPointerRouter::BeginFrameUpdate(Engine& engine) {
    // Looked up, never added: adding a module here would disturb the engine's module walk.
    const Input* input = engine.GetModule<Input>();
    // Leaving here spares idle frames the scene search.
    if (!input || input->touchCount() == 0) return;
    if (EventSystem* events = Find(engine)) Route(*input, *events);
}

// Keeps the last EventSystem found and searches again only when it is gone or not active. The
// search result is checked as well, so the caller gets a usable system or null.
EventSystem* UiPointerRouter::Find(Engine& engine) {
    if (!events_ || !events_->isActiveAndEnabled()) events_ = engine.FindObjectOfType<EventSystem>();
    return events_ && events_->isActiveAndEnabled() ? events_.get() : nullptr;
}

void UiPointerRouter::Route(const Input& input, EventSystem& events) {
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& t = input.GetTouch(i);
        switch (t.phase) {
        case TouchPhase::Began: events.PointerDown(t.fingerId, t.position); break;
        case TouchPhase::Moved: events.PointerMove(t.fingerId, t.position); break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: events.PointerUp(t.fingerId, t.position); break;
        case TouchPhase::Stationary: break;
        }
    }
}

} // namespace tv
