#pragma once

#include "platform/core/Component.h"

namespace tv {

class Motor;
class Rigidbody;
class VehicleParent;

/// Driving help on a car's root beside its VehicleParent. This build carries the roll-over
/// part: a car lying on its side or roof, slow and with at most two wheels down, counts as
/// rolled over (a short probe ray along its up or side axes meets the ground); after
/// `rolloverTimeReset` seconds it is set back on its wheels, 1 m up, at rest. It can also
/// push itself over (`autoRollOver`) or be rolled by the steering (`steerRollOver`).
class VehicleAssist : public Component {
    TV_COMPONENT(VehicleAssist, Component)
public:
    static void Reflect(TypeBuilder<VehicleAssist>& b);

    /// Seconds the car may stay rolled over before it is righted; negative: never righted.
    float rolloverTimeReset = 2.f;
    /// Seconds spent rolled over so far.
    float rolledOverTime = 0.f;
    /// Push a rolled-over car back onto its wheels by itself.
    bool autoRollOver = false;
    /// Let the steering roll a rolled-over car.
    bool steerRollOver = false;
    /// State: the car lies on its side or roof.
    bool rolledOver = false;
    /// Length of the roll-over probe rays, metres (0 switches detection off).
    float rollCheckDistance = 1.f;
    /// Roll torque used to right the car, rad/s² (acceleration mode).
    float rollOverForce = 1.f;
    /// Roll-over is only detected below this speed, m/s; 0 switches detection off.
    float rollSpeedThreshold = 0.f;

    void Start() override;
    void FixedUpdate() override;

private:
    void RollOverCheck();
    Sequence ResetRotation();

    Ref<VehicleParent> vp_;
    Ref<Rigidbody> rb_;
    Ref<Motor> motor_;
};

} // namespace tv
