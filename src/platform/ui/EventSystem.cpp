/*
 * Turns raw finger positions into pointer events for UI components. Each query walks the scene for
 * graphics under the point, takes the topmost one and climbs its parents to the nearest active
 * handler. PointerDown stores that handler in presses_, and later moves and the release of the
 * same finger go to it wherever the finger is by then. Handlers may change the scene or this
 * component, so the press state is updated before they are called.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IPointerHandler.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace tv {

TV_DEFINE_COMPONENT(EventSystem)

namespace {

struct Hit {
    Graphic* graphic;
    int sortingOrder;
    int drawIndex;
};

// Visits a parent before its children, so a larger drawIndex means further on in the hierarchy. An
// inactive object or one due for destruction takes its whole subtree out of the test.
void Collect(const GameObject& go, const Vector2& p, int& drawIndex, std::vector<Hit>& out) {
    if (!go.activeInHierarchy() || go.destroyRequested()) return;
    for (const auto& c : go.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        const int index = drawIndex++;
        const Canvas* canvas = g->canvas();
        const RectTransform* rt = g->rectTransform();
        if (!canvas || !canvas->isActiveAndEnabled() || !rt) continue;
        if (rt->GetWorldRect().Contains(p)) out.push_back({g, canvas->sortingOrder, index});
    }
    for (const Transform* child : go.transform().children()) Collect(child->gameObject(), p, drawIndex, out);
}

} // namespace

void EventSystem::Reflect(TypeBuilder<EventSystem>&) {}

std::vector<Graphic*> EventSystem::RaycastAll(const Vector2& screenPoint) const {
    std::vector<Hit> hits;
    int drawIndex = 0;
    for (const GameObject* root : engine().rootObjects()) Collect(*root, screenPoint, drawIndex, hits);
    // Topmost first: canvas order 1 with index 3 comes before order 0 with index 9.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.drawIndex > b.drawIndex;
    });
    std::vector<Graphic*> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) out.push_back(h.graphic);
    return out;
}

bool EventSystem::IsPointerOverUI(const Vector2& screenPoint) const {
    return isActiveAndEnabled() && !RaycastAll(screenPoint).empty();
}

Component* EventSystem::HandlerAt(const Vector2& screenPoint, bool& overUi) const {
    const auto hits = RaycastAll(screenPoint);
    overUi = !hits.empty();
    if (hits.empty()) return nullptr;
    // Only the front hit is followed, so a label inside a button finds the button, while a front
    // graphic with no handler above it blocks whatever lies behind.
    for (const Transform* t = &hits.front()->transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components())
            if (dynamic_cast<IPointerHandler*>(c.get()) && c->isActiveAndEnabled()) return c.get();
    }
    return nullptr;
}

EventSystem::Press* EventSystem::FindPress(int fingerId) {
    for (Press& p : presses_)
        if (p.fingerId == fingerId) return &p;
    return nullptr;
}

bool EventSystem::IsPressed(int fingerId) const {
    return std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == fingerId; });
}

void EventSystem::Send(Component& handler, void (IPointerHandler::*fn)(const PointerEvent&), const PointerEvent& e) {
    auto* h = dynamic_cast<IPointerHandler*>(&handler);
    if (!h) return;
    engine().Guard(handler.GetType().name() + " pointer event", [&] { (h->*fn)(e); });
}

bool EventSystem::PointerDown(int fingerId, const Vector2& screenPoint) {
    if (!isActiveAndEnabled()) return false;
    // A second down from the same finger replaces its earlier press, keeping one press per finger.
    std::erase_if(presses_, [&](const Press& p) { return p.fingerId == fingerId; });
    bool overUi = false;
    Component* handler = HandlerAt(screenPoint, overUi);
    // Runs even when no handler was hit, so pressing empty space also takes the focus from an
    // input field.
    for (auto& field : engine().FindObjectsOfType<InputField>())
        if (field.get() != handler && field->isFocused()) field->DeactivateInputField();
    if (!handler) return overUi;
    presses_.push_back({fingerId, handler, screenPoint, screenPoint});
    Send(*handler, &IPointerHandler::OnPointerDown, {fingerId, screenPoint, screenPoint, {0.f, 0.f}});
    return true;
}

void EventSystem::PointerMove(int fingerId, const Vector2& screenPoint) {
    Press* p = FindPress(fingerId);
    if (!p) return;
    const PointerEvent e{fingerId, screenPoint, p->pressPosition, screenPoint - p->last};
    // Stored after the delta is taken but before Send, since the handler may change presses_ and
    // leave p dangling.
    p->last = screenPoint;
    if (Component* h = p->handler.get(); h && h->isActiveAndEnabled()) Send(*h, &IPointerHandler::OnDrag, e);
}

bool EventSystem::PointerUp(int fingerId, const Vector2& screenPoint) {
    bool overUi = false;
    Component* under = isActiveAndEnabled() ? HandlerAt(screenPoint, overUi) : nullptr;
    Press* p = FindPress(fingerId);
    if (!p) return overUi;
    // Copied because the erase below invalidates p, and erased first so the finger no longer
    // counts as pressed inside the handlers.
    const Press press = *p;
    std::erase_if(presses_, [&](const Press& x) { return x.fingerId == fingerId; });
    Component* h = press.handler.get();
    if (!h) return overUi;
    const PointerEvent e{fingerId, screenPoint, press.pressPosition, screenPoint - press.last};
    Send(*h, &IPointerHandler::OnPointerUp, e);
    // The up handler may have destroyed or disabled it.
    if (h == under && press.handler && h->isActiveAndEnabled()) Send(*h, &IPointerHandler::OnPointerClick, e);
    return overUi;
}

// Running presses end without an OnPointerUp, and their fingers' moves are ignored until they
// press again.
void EventSystem::OnDisable() { presses_.clear(); }

} // namespace tv
