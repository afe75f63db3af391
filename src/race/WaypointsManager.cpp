/*
 * Flattens the active objects below the manager into the race line, once at start and again each
 * frame, and publishes the manager through a shared reference.
 */
#include "race/WaypointsManager.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(WaypointsManager)

Ref<WaypointsManager> WaypointsManager::instance;

void WaypointsManager::Reflect(TypeBuilder<WaypointsManager>& b) {
    b.Field("waypoints", &WaypointsManager::waypoints).Method("Rebuild", &WaypointsManager::Rebuild);
}

void WaypointsManager::ResetShared() { instance = nullptr; }

void WaypointsManager::Awake() { instance = this; }

void WaypointsManager::OnDestroy() {
    // An older manager destroyed after a newer one woke must not clear the newer one's reference.
    if (instance.get() == this) instance = nullptr;
}

void WaypointsManager::Start() { Rebuild(); }

void WaypointsManager::Update() { Rebuild(); }

void WaypointsManager::Rebuild() {
    waypoints.clear();
    Collect(transform());
}

// Depth first: children A (with child A1) and B give A, A1, B.
void WaypointsManager::Collect(const Transform& parent) {
    for (Transform* child : parent.children()) {
        GameObject& object = child->gameObject();
        // An inactive object hides its whole subtree.
        if (!object.activeInHierarchy() || object.destroyRequested()) continue;
        waypoints.emplace_back(&object);
        Collect(*child);
    }
}

} // namespace tv
