#pragma once

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Rigidbody;
class VehicleParent;

/// Lean control for single-track vehicles (bikes, one-wheelers): while a wheel is down it
/// steers the body's up towards a target lean made from the slide, the roll and pitch inputs
/// and the ground normal. No game car carries it. Torques are mass-independent.
class VehicleBalance : public Component {
    TV_COMPONENT(VehicleBalance, Component)
public:
    static void Reflect(TypeBuilder<VehicleBalance>& b);

    /// Pitch input after the endo limit, -1..1.
    float actualPitchInput = 0.f;
    /// Wanted body up, in the normal-orientation helper's axes.
    Vector3 targetLean{0.f};
    /// Smoothed wanted up, world axes, unit length (or zero).
    Vector3 targetLeanActual{0.f};
    /// x: pitch lean gain; y: yaw gain on one wheel; z: side lean limit. Zero switches it off.
    Vector3 leanFactor{0.f};
    /// 0..1; 0 follows the target at once.
    float leanSmoothness = 0.f;
    /// Roll-input lean by forward speed (m/s).
    Curve leanRollCurve = Curve::Linear(0.f, 0.f, 10.f, 1.f);
    /// Pitch torque gain by pitch input (0..1).
    Curve leanPitchCurve = Curve::Linear(0.f, 0.f, 1.f, 1.f);
    /// Yaw torque gain by steering input (0..1).
    Curve leanYawCurve = Curve::Linear(0.f, 0.f, 1.f, 1.f);
    /// Above this speed (m/s) the pitch input cannot tip the vehicle forwards.
    float endoSpeedThreshold = 0.f;
    /// Exponent of the pitch lean.
    float pitchExponent = 0.f;
    /// Lean into a slide per m/s of sideways speed.
    float slideLeanFactor = 1.f;

    void Start() override;
    void FixedUpdate() override;

private:
    void ApplyLean();

    Ref<VehicleParent> vp_;
    Ref<Rigidbody> rb_;
};

} // namespace tv
