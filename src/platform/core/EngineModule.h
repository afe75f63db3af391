#pragma once

namespace tv {

class Component;
class Engine;

/// A subsystem that plugs into the frame loop (physics, rendering, audio, input devices).
/// Every hook is optional; the engine calls them at fixed points of each frame.
class EngineModule {
public:
    virtual ~EngineModule() = default;

    /// Frame step 1: read input events.
    virtual void ReadInput(Engine&) {}
    /// Before each step's FixedUpdate calls (the step sees true poses).
    virtual void BeginFixedStep(Engine&) {}
    /// The world step, exactly `stepLength` seconds.
    virtual void SimulatePhysics(Engine&, double stepLength) {}
    /// After the world step: collision and trigger callbacks.
    virtual void DispatchPhysicsEvents(Engine&) {}
    /// Before Update: per-frame code may now see interpolated poses.
    virtual void BeginFrameUpdate(Engine&) {}
    /// Frame step 5, once per enabled camera after its before-render notification.
    virtual void RenderCamera(Engine&, Component& camera) {}
    /// Frame step 5, after all cameras (UI, presenting the frame).
    virtual void EndRender(Engine&) {}
    /// Objects of the old scene are about to be destroyed / the new scene is built.
    virtual void SceneUnloading(Engine&) {}
    virtual void SceneLoaded(Engine&) {}
};

} // namespace tv
