#pragma once

#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"

namespace tv {

class Motor;
class Rigidbody;
class VehicleParent;

/// Driving help on a car's root beside its VehicleParent, stepped after it: yaw help and a
/// sideways push while drifting, downforce, a short raise of angular drag at take-off, a
/// limit on vertical speed, and roll-over detection with self-righting (a car lying on its
/// side or roof, slow and with at most two wheels down, is set back on its wheels after
/// `rolloverTimeReset` seconds, 1 m up, at rest; it can also push itself over or be rolled
/// by the steering). Every force and torque is mass-independent (acceleration mode).
class VehicleAssist : public Component {
    TV_COMPONENT(VehicleAssist, Component)
public:
    static void Reflect(TypeBuilder<VehicleAssist>& b);

    /// Seconds the car may stay rolled over before it is righted; negative: never righted.
    float rolloverTimeReset = 2.f;
    /// Seconds spent rolled over so far.
    float rolledOverTime = 0.f;
    /// Scale the drift help by `groundedFactor`.
    bool basedOnWheelsGrounded = false;
    /// 1, or (with basedOnWheelsGrounded) 1 only while every wheel is down, else 0.
    float groundedFactor = 1.f;
    /// Yaw-help gain; above 0 switches it on and is rewritten to 4 (no steering) or 2 while
    /// grounded.
    float driftSpinAssist = 0.f;
    /// Target yaw rate scale, rad/s per unit of steering.
    float driftSpinSpeed = 0.f;
    /// Exponent of the sideways speed fed to driftSpinCurve.
    float driftSpinExponent = 1.f;
    /// Aim at a drift angle instead of a yaw rate.
    bool autoSteerDrift = false;
    /// Drift angle at full steering in the automatic mode, degrees.
    float maxDriftAngle = 70.f;
    /// Last target drift angle, degrees.
    float targetDriftAngle = 0.f;
    /// Yaw-help gain by sideways speed (m/s).
    Curve driftSpinCurve = Curve::Linear(0.f, 0.f, 10.f, 1.f);
    /// Drift push gain, 1/s; 0 switches it off.
    float driftPush = 0.f;
    /// Yaw the car back in line when it rolls almost straight without steering.
    bool straightenAssist = false;
    /// Downward acceleration, m/s^2; 0 or less switches downforce off.
    float downforce = 1.f;
    /// Add a pitch torque while rolling backwards.
    bool invertDownforceInReverse = false;
    /// Apply downforce in the air too.
    bool applyDownforceInAir = false;
    /// Reverse pitch torque by backward speed (m/s).
    Curve downforceCurve = Curve::Linear(0.f, 0.f, 20.f, 1.f);
    /// Push a rolled-over car back onto its wheels by itself.
    bool autoRollOver = false;
    /// Let the steering roll a rolled-over car.
    bool steerRollOver = false;
    /// State: the car lies on its side or roof.
    bool rolledOver = false;
    /// Length of the roll-over probe rays, metres (0 switches detection off).
    float rollCheckDistance = 1.f;
    /// Roll torque used to right the car, rad/s^2.
    float rollOverForce = 1.f;
    /// Roll-over is only detected below this speed, m/s; 0 switches detection off.
    float rollSpeedThreshold = 0.f;
    /// Raise the angular drag to 1.25 for a moment after take-off.
    bool angularDragOnJump = false;
    /// Body angular drag at creation, 1/s.
    float initialAngularDrag = 0.f;
    /// Remaining raised-drag time, in steps of 0.01 s (20 on the ground).
    float angDragTime = 0.f;
    /// Steering latched while at least four wheels are down, -1..1.
    float strinp = 0.f;
    /// Vertical speed (car axes, m/s) above which the fall limit acts; infinity: never.
    float fallSpeedLimit = std::numeric_limits<float>::infinity();
    /// Limit upward motion too.
    bool applyFallLimitUpwards = false;

    void Start() override;
    void FixedUpdate() override;

private:
    void SpinAssist();
    void DriftPush();
    void Downforce();
    void RollOverCheck();
    Sequence ResetRotation();

    Ref<VehicleParent> vp_;
    Ref<Rigidbody> rb_;
    Ref<Motor> motor_;
};

} // namespace tv
