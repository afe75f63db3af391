#include "content/ScriptedDriver.h"

#include "content/DriveScript.h"
#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(ScriptedDriver)

void ScriptedDriver::FixedUpdate() {
    if (!script) return;
    if (!car_) {
        GameObject* player = engine().FindWithTag("Igrok");
        if (!player) return;
        car_ = player->GetComponent<VehicleParent>();
        if (!car_) return;
    }
    const DriveScript::Key& k = script->At(time().time);
    VehicleParent& v = *car_;
    v.SetAccel(k.accel);
    v.SetBrake(k.brake);
    v.SetSteer(k.steer);
    v.SetEbrake(k.ebrake);
    // The input relay passes the nitro button on only while the car may boost.
    v.SetBoost(k.boost && v.canUseBoost);
}

} // namespace tv
