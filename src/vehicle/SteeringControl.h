#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"

namespace tv {

class Suspension;
class Transform;
class VehicleParent;

/// Turns the car's steering input into steering amounts of the steered suspensions at a
/// limited rate, weaker with speed, and returning to centre faster than it turns in.
class SteeringControl : public Component {
    TV_COMPONENT(SteeringControl, Component)
public:
    static void Reflect(TypeBuilder<SteeringControl>& b);

    Transform* tr = nullptr;
    Ref<VehicleParent> vp;
    /// Share of the way to the target per 0.01 s of step, 0..1.
    float steerRate = 0.1f;
    /// This step's steering amount, -1..1, and steering rate.
    float steerAmount = 0.f;
    float newSteerAmount = 0.f;
    /// Steering amount by forward speed (m/s / steerCurveStretch); keys within -1000..1000.
    Curve steerCurve = Curve::Linear(0.f, 1.f, 30.f, 0.1f);
    /// Weaken steering with speed through steerCurve.
    bool limitSteer = true;
    /// Divisor of the speed fed to steerCurve, > 0.
    float steerCurveStretch = 1.f;
    /// Use the absolute speed (so reversing weakens steering too).
    bool applyInReverse = true;
    std::vector<Ref<Suspension>> steeredWheels;
    /// Turn a steering wheel model (this object) with the steering.
    bool rotate = false;
    /// Steering wheel angle at full steering, degrees, and its resting offset.
    float maxDegreesRotation = 0.f;
    float rotationOffset = 0.f;
    /// Current steering wheel angle, degrees.
    float steerRot = 0.f;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
};

} // namespace tv
