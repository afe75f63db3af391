#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "vehicle/DriveSplit.h"

namespace tv {

class DriveForce;
class VehicleParent;

/// Sits between the engine and the driven suspensions: converts the engine's spin and
/// torque by a ratio, splits them over the active output links and reports the wheels'
/// spin back to the engine.
class Transmission : public Component {
    TV_COMPONENT(Transmission, Component)
public:
    static void Reflect(TypeBuilder<Transmission>& b);

    /// Damage resistance, 0..1; health 0..1 (at 0 a gearbox cannot shift).
    float strength = 1.f;
    float health = 1.f;
    Ref<VehicleParent> vp;
    /// Input link on this object (the engine's output).
    Ref<DriveForce> targetDrive;
    /// Output value, added to this object at creation.
    Ref<DriveForce> newDrive;
    bool automatic = false;
    /// Keep the sign of each output's feedback (skid-steer vehicles).
    bool skidSteerDrive = false;
    /// The driven suspensions' drive links.
    std::vector<Ref<DriveForce>> outputDrives;
    /// Each of n active outputs gets torque x (1/n)^driveDividePower.
    float driveDividePower = 3.f;
    /// Engine redline (rpm), recomputed from the torque curve whenever it is -1.
    float maxRPM = -1.f;

    /// Splits newDrive over the active outputs and reports their mean spin x ratio to the
    /// input link; with no active output nothing passes and the feedback is 0.
    void SetOutputDrives(float ratio);

    void Start() override;

private:
    DriveSplit split_;
};

} // namespace tv
