/*
 * Keeps a flat list of the active objects below this one, refilled every frame by a depth-first
 * walk, and registers the manager in engine-shared storage where other code can look it up.
 */
#include "race/WaypointsManager.h"

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(WaypointsManager)

Ref<WaypointsManager>& WaypointsManager::instance(Engine& engine) {
    return engine.shared().Get<Shared>().instance;
}

void WaypointsManager::Reflect(TypeBuilder<WaypointsManager>& b) {
    b.Field("waypoints", &WaypointsManager::waypoints).Method("Rebuild", &WaypointsManager::Rebuild);
}


void WaypointsManager::Awake() { instance(engine()) = this; }

void WaypointsManager::OnDestroy() {
    // A manager created later may already have taken the slot; clearing it without this check
    // would drop the newer one.
    if (instance(engine()).get() == this) instance(engine()) = nullptr;
}

void WaypointsManager::Start() { Rebuild(); }

void WaypointsManager::Update() { Rebuild(); }

void WaypointsManager::Rebuild() {
    waypoints.clear();
    Collect(transform());
}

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
