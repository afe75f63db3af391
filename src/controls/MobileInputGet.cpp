#include "controls/MobileInputGet.h"

#include "controls/AutoDriver.h"
#include "controls/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/Input.h"
#include "platform/net/engine/NetworkView.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/physics/Rigidbody.h"
#include "shell/PrefKeys.h"
#include "vehicle/Motor.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(MobileInputGet)

void MobileInputGet::Reflect(TypeBuilder<MobileInputGet>& b) {
    b.Field("rigidbody", &MobileInputGet::rigidbody)
        .Field("vp", &MobileInputGet::vp)
        .Field("setter", &MobileInputGet::setter)
        .Field("MotorSetter", &MobileInputGet::MotorSetter)
        .Field("steerFactor", &MobileInputGet::steerFactor)
        .Field("flipFactor", &MobileInputGet::flipFactor)
        .Field("useAccelerometer", &MobileInputGet::useAccelerometer)
        .Field("deltaFactor", &MobileInputGet::deltaFactor)
        .Field("accelerationPrev", &MobileInputGet::accelerationPrev)
        .Field("accelerationDelta", &MobileInputGet::accelerationDelta)
        .Field("motorIsBoosting", &MobileInputGet::motorIsBoosting)
        .Field("autopilot", &MobileInputGet::autopilot);
}

void MobileInputGet::Awake() {
    rigidbody = GetComponent<Rigidbody>();
    view_ = GetComponent<NetworkView>();
    online_ = engine().prefs().GetInt(prefkeys::kIsMultiplayer, prefkeys::kIsMultiplayerDefault) == 1;
}

void MobileInputGet::Start() {
    vp = GetComponent<VehicleParent>();
    setter = engine().FindObjectOfType<MobileInput>();
    input_ = &Input::Of(engine());
    // Tilt needs something to tilt. Decided here, where each car's relay starts, so a car
    // spawned at any time (the scene's first frame, after a garage pick, online) steers
    // from the steering controls on a desktop; the device layer reports the sensor in the
    // first input frame, before any Start.
    if (useAccelerometer && !input_->accelerometerAvailable() && !input_->keyboardTilt()) {
        useAccelerometer = false;
        Log::debug("No accelerometer: the steering controls steer the car");
    }
    // The car's own engine: the first engine in the scene could belong to another car.
    if (!MotorSetter) MotorSetter = GetComponentInChildren<Motor>();
    for (const Ref<Component>& c : gameObject().GetComponents<Component>())
        if (const auto* driver = dynamic_cast<const AutoDriver*>(c.get())) {
            autoDriverComponent_ = c;
            autoDriver_ = driver;
            break;
        }
}

void MobileInputGet::FixedUpdate() {
    if (const Motor* m = MotorSetter.get()) motorIsBoosting = m->boosting;
    // Another player's copy: its network half replays that player's wishes.
    if (online_ && view_ && view_->networked() && !view_->isMine) return;
    Component* ai = autoDriverComponent_.get();
    if (autopilot || (ai && autoDriver_->CarIsHandedOver())) {
        // Enabled only when found disabled, so the driver's 4.5 s start runs once.
        if (ai && !ai->enabled()) ai->SetEnabled(true);
        return;
    }
    if (!setter || !input_) return;
    VehicleParent& car = *vp;
    const MobileInput& wish = *setter;

    const Vector3 a = input_->acceleration();
    accelerationDelta = a - accelerationPrev;
    accelerationPrev = a;

    DriverInput in;
    in.channels = DriverInput::kAccel | DriverInput::kBrake | DriverInput::kEbrake | DriverInput::kSteer;
    in.accel = wish.accel;
    in.brake = wish.brake;
    in.ebrake = wish.ebrake;
    // The nitro button reaches the car only once its charge countdown is over.
    if (car.canUseBoost) {
        in.channels |= DriverInput::kBoost;
        in.boost = wish.boost;
    }
    if (useAccelerometer) {
        in.steer = steerFactor * (a.x + accelerationDelta.x * deltaFactor);
        in.channels |= DriverInput::kYaw | DriverInput::kPitch;
        in.yaw = a.x * flipFactor;
        in.pitch = -a.z * flipFactor;
    } else {
        in.steer = wish.steer;
    }
    // Held air-control keys, and the step they are let go, set the car's air control; at
    // rest they leave it to a drive script, which sets it straight on the car.
    const bool air = wish.pitch != 0.f || wish.yaw != 0.f || wish.roll != 0.f;
    if (air || airHeld_) {
        in.channels |= DriverInput::kAirControl;
        in.pitch = wish.pitch;
        in.yaw = wish.yaw;
        in.roll = wish.roll;
    }
    airHeld_ = air;
    car.Drive(in);
}

} // namespace tv
