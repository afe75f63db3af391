#pragma once

#include "platform/core/Component.h"
#include "platform/core/Curve.h"

namespace tv {

/// One link of the drive chain (engine -> gearbox -> suspension -> wheel): the target spin
/// and torque handed down, the engine's torque curve passed along, and the spin reported
/// back up by the wheels.
class DriveForce : public Component {
    TV_COMPONENT(DriveForce, Component)
public:
    static void Reflect(TypeBuilder<DriveForce>& b);

    /// Target spin, rpm-like units (wheel units are 1/100 turn per ... see Wheel); any sign.
    float rpm = 0.f;
    /// Drive torque handed down, engine units (0..power); >= 0.
    float torque = 0.f;
    /// The engine's torque curve (torque by thousands of rpm), passed down the chain.
    Curve curve;
    /// Spin reported back up the chain by the wheels, same units as `rpm`.
    float feedbackRPM = 0.f;
    /// Whether this link takes drive (a suspension mirrors its driveEnabled here).
    bool active = true;

    /// Copies rpm, torque and curve from `from`.
    void SetDrive(const DriveForce& from);
    /// Copies rpm and curve; torque = from.torque x torqueFactor.
    void SetDrive(const DriveForce& from, float torqueFactor);
};

} // namespace tv
