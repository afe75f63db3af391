#pragma once

#include <vector>

#include "vehicle/Motor.h"

namespace tv {

class HoverWheel;

/// The engine of a hover vehicle: the throttle becomes a target speed and a drive force for
/// every hover wheel it drives; without ignition, or wrecked to health 0, the wheels neither
/// lift nor drive (they still look for the ground).
class HoverMotor : public Motor {
    TV_COMPONENT(HoverMotor, Motor)
public:
    static void Reflect(TypeBuilder<HoverMotor>& b);

    /// Drive force (0..1 of power) by forward speed in m/s; its last key's time is the top
    /// speed.
    Curve forceCurve = Curve::EaseInOut(0.f, 1.f, 50.f, 0.f);
    /// The wheels it drives.
    std::vector<Ref<HoverWheel>> wheels;

    void FixedUpdate() override;
    void Update() override;
};

} // namespace tv
