/*
 * Publishes one component's vehicle settings as class-wide values that other code can read without
 * a reference to it. The statics hold defaults until Start copies the fields over them; later
 * edits to the fields do not reach them. The up direction is instead refreshed every physics step,
 * so it follows changes in gravity. Update handles the restart button.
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

std::uint32_t GlobalControl::wheelCastMaskStatic = 0xFFFFFFFFu;
std::uint32_t GlobalControl::groundMaskStatic = 0xFFFFFFFFu;
std::uint32_t GlobalControl::damageMaskStatic = 0xFFFFFFFFu;
int GlobalControl::ignoreWheelCastLayer = Layers::kIgnoreWheelCast;
PhysicsMaterial GlobalControl::frictionlessMatStatic{0.f, 0.f, 0.f, PhysicsCombine::Minimum, PhysicsCombine::Minimum};
Vector3 GlobalControl::worldUpDir{0.f, 1.f, 0.f};
int GlobalControl::tireMarkLengthStatic = 20;
float GlobalControl::tireMarkGapStatic = 0.1f;
float GlobalControl::tireMarkHeightStatic = 0.02f;
float GlobalControl::tireFadeTimeStatic = 4.f;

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

// Repeats the static initialisers above, so a changed default must be changed in both places.
void GlobalControl::ResetShared() {
    wheelCastMaskStatic = groundMaskStatic = damageMaskStatic = 0xFFFFFFFFu;
    ignoreWheelCastLayer = Layers::kIgnoreWheelCast;
    frictionlessMatStatic = PhysicsMaterial{0.f, 0.f, 0.f, PhysicsCombine::Minimum, PhysicsCombine::Minimum};
    worldUpDir = kVectorUp;
    tireMarkLengthStatic = 20;
    tireMarkGapStatic = 0.1f;
    tireMarkHeightStatic = 0.02f;
    tireFadeTimeStatic = 4.f;
}

void GlobalControl::Start() {
    // Captured before anything here changes the step length, so that a restart can put it back.
    initialFixedTime = static_cast<float>(time().fixedDeltaTime);
    wheelCastMaskStatic = wheelCastMask;
    groundMaskStatic = groundMask;
    damageMaskStatic = damageMask;
    const int layer = engine().layers().NameToLayer("Ignore Wheel Cast");
    // A negative index means the project has no layer of that name, so the built-in index is used.
    ignoreWheelCastLayer = layer >= 0 ? layer : Layers::kIgnoreWheelCast;
    frictionlessMatStatic = frictionlessMat;
    // Enforces the minimum of two segments: a setting of 0 or 1 is published as 2.
    tireMarkLengthStatic = std::max(tireMarkLength, 2);
    tireMarkGapStatic = tireMarkGap;
    tireMarkHeightStatic = tireMarkHeight;
    tireFadeTimeStatic = tireFadeTime;
}

void GlobalControl::Update() {
    if (!quickRestart || !Input::Of(engine()).GetButtonDown("Restart")) return;
    // Keeps its own copy of the name, as the load concerns the very scene that holds it.
    const std::string scene = engine().activeScene().name;
    engine().LoadScene(scene);
    // Time scale and step length belong to the engine, not the scene, so a slowed-down game is set
    // back to normal here.
    engine().SetTimeScale(1.0);
    engine().SetFixedDeltaTime(initialFixedTime);
}

void GlobalControl::FixedUpdate() {
    const Vector3 g = PhysicsWorld::Of(engine()).gravity;
    // Zero gravity has no direction to normalise, hence the fixed fallback. Gravity (0, -9.81, 0)
    // gives (0, 1, 0).
    worldUpDir = (g.x == 0.f && g.y == 0.f && g.z == 0.f) ? kVectorUp : -math::Normalized(g);
}

} // namespace tv
