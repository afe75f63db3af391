/*
 * Turns the script's key for the current time into driver input on every physics step. Held values
 * (pedals, steering, air control) are sent again each step, while one-off actions go through
 * StartKey, which runs only when the key index changes. The collector is settled in Start, and the
 * car is looked up by its player tag once stepping has begun.
 */
#include "content/ScriptedDriver.h"

#include "content/DriveScript.h"
#include "controls/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/core/Tags.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(ScriptedDriver)

void ScriptedDriver::Reflect(TypeBuilder<ScriptedDriver>& b) { b.Field("setter", &ScriptedDriver::setter); }

// A setter assigned beforehand wins over the search.
void ScriptedDriver::Start() {
    if (!setter) setter = engine().FindObjectOfType<MobileInput>();
}

// Without a script or a collector the step does nothing at all, air control included.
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

    // Repeated each step until a car is found, since the driver exists before the car does.
    if (!car_)
        if (GameObject* player = engine().FindWithTag(tags::kPlayer)) car_ = player->GetComponent<VehicleParent>();
    // lastKey_ begins at -1, so key 0 counts as new the first time it comes up. A negative index
    // is remembered but starts nothing.
    const int index = script->IndexAt(time().time);
    if (index != lastKey_) {
        lastKey_ = index;
        if (index >= 0) StartKey(car_.get(), index);
    }
    if (VehicleParent* car = car_.get()) {
        // The pedals go through the wishes above; air control straight to the car.
        DriverInput air;
        air.channels = DriverInput::kAirControl;
        air.pitch = k.pitch;
        air.yaw = k.yaw;
        air.roll = k.roll;
        car->Drive(air);
    }
}

void ScriptedDriver::StartKey(VehicleParent* car, int index) {
    const DriveScript::Key& k = script->keys()[static_cast<std::size_t>(index)];
    if (k.place && car) {
        car->transform().SetPositionAndRotation(k.placePos, math::Euler(k.placeEuler));
        // The velocities are replaced along with the pose; otherwise the car would carry its old
        // speed and spin to the new place.
        if (Rigidbody* body = car->rb.get()) {
            body->SetVelocity(k.placeVel);
            body->SetAngularVelocity(Vector3(0.f));
        }
    }
    if (!k.press.empty()) {
        Input& input = Input::Of(engine());
        // A press names a button, not a key, and the first key bound to it is the one tapped. An
        // unknown or unbound name is logged and skipped, after any placing has been done.
        const LegacyButtonDef* button = input.legacy().FindButton(k.press);
        if (!button || button->keys.empty()) {
            Log::error("drive script: key frame " + std::to_string(index) + ": no button \"" + k.press + "\"");
            return;
        }
        input.FeedTap(button->keys.front());
    }
}

} // namespace tv
