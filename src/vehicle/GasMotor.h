#pragma once

#include <vector>

#include "vehicle/DriveSplit.h"
#include "vehicle/Motor.h"

namespace tv {

class DriveForce;
class GearboxTransmission;

/// A combustion engine with a torque curve; drives its output links (normally the gearbox).
class GasMotor : public Motor {
    TV_COMPONENT(GasMotor, Motor)
public:
    static void Reflect(TypeBuilder<GasMotor>& b);

    /// Torque by engine spin in thousands of rpm; the time of its last key is the redline.
    /// Key times, values and tangents within -1000..1000.
    Curve torqueCurve = Curve::EaseInOut(0.f, 0.f, 8.f, 1.f);
    /// 0..1: how slowly spin and torque follow the throttle (1 = never).
    float inertia = 0.f;
    /// The engine input may be negative.
    bool canReverse = false;
    /// The engine's own drive link.
    Ref<DriveForce> targetDrive;
    /// Redline in thousands of rpm, 0..100.
    float maxRPM = 0.f;
    std::vector<Ref<DriveForce>> outputDrives;
    /// Each of n outputs gets torque x (1/n)^driveDividePower.
    float driveDividePower = 3.f;
    /// Throttle after burnout blending.
    float actualAccel = 0.f;
    Ref<GearboxTransmission> transmission;
    bool shifting = false;
    bool pitchIncreaseBetweenShift = false;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    DriveSplit split_;
};

} // namespace tv
