/*
 * Copies one component's settings into the engine's shared block at start, then keeps the shared
 * up direction in step with gravity and reloads the scene on the restart button. Other code reads
 * the shared block through the static accessors, so a field edited after Start does not reach it.
 */
#include "vehicle/GlobalControl.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

TV_DEFINE_COMPONENT(GlobalControl)

void GlobalControl::Reflect(TypeBuilder<GlobalControl>& b) {
    b.Field("quickRestart", &GlobalControl::quickRestart)
        .Field("initialFixedTime", &GlobalControl::initialFixedTime)
        .Field("wheelCastMask", &GlobalControl::wheelCastMask)
        .Field("groundMask", &GlobalControl::groundMask)
        .Field("damageMask", &GlobalControl::damageMask)
        .Field("frictionlessMat", &GlobalControl::frictionlessMat)
        .Field("tireMarkLength", &GlobalControl::tireMarkLength)
        .Field("tireMarkGap", &GlobalControl::tireMarkGap)
        .Field("tireMarkHeight", &GlobalControl::tireMarkHeight)
        .Field("tireFadeTime", &GlobalControl::tireFadeTime);
}

GlobalControlShared& GlobalControl::shared(Engine& engine) { return engine.shared().Get<GlobalControlShared>(); }

void GlobalControl::Start() {
    initialFixedTime = static_cast<float>(time().fixedDeltaTime);
    GlobalControlShared& s = shared(engine());
    s.wheelCastMask = wheelCastMask;
    s.groundMask = groundMask;
    s.damageMask = damageMask;
    const int layer = engine().layers().NameToLayer("Ignore Wheel Cast");
    // A negative index falls back to the built-in constant, so the shared value stays usable as a
    // layer index.
    s.ignoreWheelCastLayer = layer >= 0 ? layer : Layers::kIgnoreWheelCast;
    s.frictionlessMat = frictionlessMat;
    // Lengths of 0 or 1 are raised to 2; 20 passes unchanged.
    s.tireMarkLength = std::max(tireMarkLength, 2);
    s.tireMarkGap = tireMarkGap;
    s.tireMarkHeight = tireMarkHeight;
    s.tireFadeTime = tireFadeTime;
}

void GlobalControl::Update() {
    if (!quickRestart || !Input::Of(engine()).GetButtonDown("Restart")) return;
    // Copied by value, so the name does not depend on the scene being replaced.
    const std::string scene = engine().activeScene().name;
    engine().LoadScene(scene);
    engine().SetTimeScale(1.0);
    // Puts back the step captured in Start, so a changed step does not outlive the restart.
    engine().SetFixedDeltaTime(initialFixedTime);
}

void GlobalControl::FixedUpdate() {
    const Vector3 g = PhysicsWorld::Of(engine()).gravity;
    // Zero gravity has no direction to normalise; (0, -9.81, 0) gives (0, 1, 0).
    worldUpDir(engine()) = (g.x == 0.f && g.y == 0.f && g.z == 0.f) ? kVectorUp : -math::Normalized(g);
}

} // namespace tv
