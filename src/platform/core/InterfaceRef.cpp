/*
 * Walks one object's components, or the engine's objects in turn, and hands back the first
 * component that the caller's test accepts.
 */
#include "platform/core/InterfaceRef.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace tv::detail {

Component* FirstComponentOn(GameObject* object, ComponentTest test) {
    if (!object) return nullptr;
    for (const auto& c : object->components())
        if (test(c.get())) return c.get();
    return nullptr;
}

Component* FirstComponentInScene(Engine& engine, bool includeInactive, ComponentTest test) {
    for (const auto& go : engine.objects()) {
        if (go->destroyRequested() || (!includeInactive && !go->activeInHierarchy())) continue;
        // An object without a match gives null here, so the walk moves on.
        if (Component* c = FirstComponentOn(go.get(), test)) return c;
    }
    return nullptr;
}

} // namespace tv::detail
