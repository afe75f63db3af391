#pragma once

#include "platform/core/EngineModule.h"
#include "platform/core/Ref.h"

namespace tv {

class EventSystem;
class Input;

/// Hands this frame's fingers (the mouse is finger 0) from the engine's Input module to
/// the scene's EventSystem, so touches and the mouse work the widgets: Began is a
/// PointerDown, Moved a PointerMove, Ended and Canceled a PointerUp. Runs before Update,
/// after the fixed steps, so the widgets' callbacks see the same frame as game code.
/// Works the same headless: tests feed Input and the widgets respond. Does nothing when
/// the engine has no Input module or the scene no active, enabled EventSystem.
class UiPointerRouter : public EngineModule {
public:
    void BeginFrameUpdate(Engine& engine) override;
    void SceneUnloading(Engine&) override { events_ = nullptr; }

    /// Routes the fingers of `input` to `events` once (BeginFrameUpdate does this).
    static void Route(const Input& input, EventSystem& events);

private:
    EventSystem* Find(Engine& engine);

    Ref<EventSystem> events_;
};

} // namespace tv
