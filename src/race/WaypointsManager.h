#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace tv {

/// Keeps the race line: the ordered waypoints the progress trackers project the cars onto.
/// The waypoints are the active objects below this one, so the track designer edits the
/// line by moving, reordering or switching off child objects.
class WaypointsManager : public Component {
    TV_COMPONENT(WaypointsManager, Component)
public:
    static void Reflect(TypeBuilder<WaypointsManager>& b);

    /// One engine's race line: the manager created last, null when there is none (and
    /// after a scene load).
    struct Shared {
        Ref<WaypointsManager> instance;
    };
    static Ref<WaypointsManager>& instance(Engine& engine);

    /// The race line: every active object below this one, a parent before its children and
    /// siblings in order, this object left out. Rebuilt every frame; the capacity is kept,
    /// so a line of the same length rebuilds without allocating.
    std::vector<Ref<GameObject>> waypoints;

    /// Refills `waypoints` from the hierarchy.
    void Rebuild();

    void Awake() override;
    /// Lets go of `instance` if it is this one, so it never outlives its engine.
    void OnDestroy() override;
    /// Builds the line once before any tracker's first frame.
    void Start() override;
    void Update() override;

private:
    void Collect(const Transform& parent);
};

} // namespace tv
