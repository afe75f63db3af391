#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"

namespace tv {

class HoverWheel;
class VehicleParent;

/// The steering of a hover vehicle: hands the steering, weakened with speed, to the steered
/// hover wheels as a steering rate, and can swing its own object (a fin) with it.
class HoverSteer : public Component {
    TV_COMPONENT(HoverSteer, Component)
public:
    static void Reflect(TypeBuilder<HoverSteer>& b);

    /// The car (topmost ancestor with one).
    Ref<VehicleParent> vp;
    /// Gain handed to the wheels; also the swing's follow rate (x 0.1 per step).
    float steerRate = 1.f;
    /// Steering after the speed curve, -1..1.
    float steerAmount = 0.f;
    /// Steering strength by forward speed (m/s, divided by steerCurveStretch).
    Curve steerCurve = Curve::Linear(0.f, 1.f, 30.f, 0.1f);
    /// Divides the forward speed before the curve; 0 counts the speed as endless.
    float steerCurveStretch = 1.f;
    std::vector<Ref<HoverWheel>> steeredWheels;
    /// Swing the own object about its local z axis.
    bool rotate = false;
    /// Swing at full steering and at none, degrees.
    float maxDegreesRotation = 0.f;
    float rotationOffset = 0.f;
    /// Current swing, degrees.
    float steerRot = 0.f;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
};

} // namespace tv
