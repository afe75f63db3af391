#pragma once

#include <array>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace tv {

class BoxCollider;
class DriveForce;
class GasMotor;
class GearboxTransmission;
class Rigidbody;
class SteeringControl;
class Suspension;
class Text;
class VehicleParent;
class Wheel;

/// Options of the test car.
struct CarRigOptions {
    std::string name = "TestCar";
    std::string tag = "Igrok";
    std::string engineTag = "IgrokMotor";
    bool withTexts = true;
    bool brakeIsReverse = true;
    bool automatic = true;
    int wheelCount = 4;
};

/// A headless scene with a flat 200 m road (GlobalControl, TimeMaster, GroundSurfaceMaster
/// with rows road / mud / grass) and a four-wheeled car facing +Z: body, engine, gearbox,
/// steering, suspensions and wheels. Wheels 0, 1 are the front pair; 2, 3 the rear pair
/// (tagged "BackWheel").
struct CarRig {
    explicit CarRig(CarRigOptions options = {});
    ~CarRig();

    /// Runs frames of 0.02 s (one physics step each) for `seconds` of game time.
    void Run(double seconds);
    /// Adds a flat patch of ground carrying a GroundSurfaceInstance of `surfaceType` under
    /// the car, 1 cm above the road.
    GameObject& AddPatch(int surfaceType, const Vector3& center, const Vector3& size);
    /// Applies inputs through the control setters every step while running.
    void Drive(float accel, float brake, float steer = 0.f, float ebrake = 0.f, bool boost = false);

    Engine engine;
    GameObject* car = nullptr;
    Ref<Rigidbody> body;
    Ref<VehicleParent> vp;
    Ref<GasMotor> motor;
    Ref<GearboxTransmission> gearbox;
    Ref<SteeringControl> steering;
    std::array<Ref<Suspension>, 4> sus;
    std::array<Ref<Wheel>, 4> wheels;
    Ref<Text> countdown;
    Ref<Text> nitroText;

    float accel = 0.f, brake = 0.f, steer = 0.f, ebrake = 0.f;
    bool boost = false;
    bool driving = false;
};


} // namespace tv
