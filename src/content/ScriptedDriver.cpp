#include "content/ScriptedDriver.h"

#include "content/DriveScript.h"
#include "controls/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(ScriptedDriver)

void ScriptedDriver::Reflect(TypeBuilder<ScriptedDriver>& b) { b.Field("setter", &ScriptedDriver::setter); }

void ScriptedDriver::Start() {
    if (!setter) setter = engine().FindObjectOfType<MobileInput>();
}

void ScriptedDriver::FixedUpdate() {
    if (!script || !setter) return;
    const DriveScript::Key& k = script->At(time().time);
    // Stored as given, as the gamepad handlers store theirs: the relay and the car's
    // setters clamp, so a script's reverse throttle (-1..0) still reaches the car.
    MobileInput& wish = *setter;
    wish.accel = k.accel;
    wish.brake = k.brake;
    wish.steer = k.steer;
    wish.ebrake = k.ebrake;
    wish.boost = k.boost;
}

} // namespace tv
