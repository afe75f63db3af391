#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Input;
class MobileInput;
class AutoDriver;
class Component;
class NetworkView;
class Motor;
class Rigidbody;
class VehicleParent;

/// Sits on a car the player drives and hands the scene's MobileInput wishes to the car's
/// VehicleParent every physics step. Steers by tilting the device when useAccelerometer is
/// set (with a lead term on quick tilts), otherwise from the steering wish. Once the race is
/// finished (or from the start on autopilot) the car belongs to its own AI driver. Online, it
/// relays only on the player's own car; another player's copy follows its network half.
class MobileInputGet : public Component {
    TV_COMPONENT(MobileInputGet, Component)
public:
    static void Reflect(TypeBuilder<MobileInputGet>& b);

    /// The car's body (found at creation).
    Ref<Rigidbody> rigidbody;
    /// The car's control state (found at start).
    Ref<VehicleParent> vp;
    /// The scene's wish collector (the first in the scene, found at start).
    Ref<MobileInput> setter;
    /// The engine whose boosting flag is copied each step: the car's own engine.
    Ref<Motor> MotorSetter;
    /// Gain of tilt steering (steer per g).
    float steerFactor = 1.f;
    /// Gain of tilt pitch and yaw (input per g).
    float flipFactor = 1.f;
    /// Steer by tilting the device; off, the steering wish steers. Switched off when the
    /// relay starts on a machine with nothing to tilt (no accelerometer, no keyboard tilt).
    bool useAccelerometer = true;
    /// Weight of the tilt change since the previous physics step (dimensionless, >= 0).
    float deltaFactor = 10.f;
    /// Device acceleration at the previous physics step, g.
    Vector3 accelerationPrev{0.f};
    /// Change of device acceleration since the previous physics step, g.
    Vector3 accelerationDelta{0.f};
    /// Copy of MotorSetter's boosting flag, taken each physics step.
    bool motorIsBoosting = false;
    /// Hand the car to its AI driver from the start, as the finish does (headless race runs).
    bool autopilot = false;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    const Input* input_ = nullptr;
    // The car's AutoDriver component, if it has one (the handle says whether it still lives).
    Ref<Component> autoDriverComponent_;
    const AutoDriver* autoDriver_ = nullptr;
    Ref<NetworkView> view_;
    bool online_ = false;
    bool airHeld_ = false;  // an air-control key was held at the last step
};

} // namespace tv
