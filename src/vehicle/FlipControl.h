#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/physics/RaycastHit.h"

namespace tv {

class Rigidbody;
class VehicleParent;

/// Air control on a car's root: while no wheel is down and the car is at least 20 m above
/// whatever lies below, the pitch, yaw and roll inputs spin the body, unwanted spin is
/// damped, the car levels itself to the surface it will land on, and its nose dives along
/// the flight path. Torques are mass-independent (acceleration mode).
class FlipControl : public Component {
    TV_COMPONENT(FlipControl, Component)
public:
    static void Reflect(TypeBuilder<FlipControl>& b);

    /// Length of the "unlimited" down ray, metres: long but finite.
    static constexpr float kDownRayLength = 10000.f;

    /// No air control while the car is crashing.
    bool disableDuringCrash = false;
    /// Spin gain per axis (x pitch, y yaw, z roll), rad/s^2; zero switches spin control off.
    Vector3 flipPower{0.f};
    /// Spin control adds torque freely, without steering the spin rate.
    bool freeSpinFlip = false;
    /// Damp spin on axes without input.
    bool stopFlip = false;
    /// Self-levelling gain per axis, rad/s^2; zero switches it off.
    Vector3 rotationCorrection{0.f};
    /// Rotation whose forward is the world up and whose up follows the body velocity.
    Quaternion velDir = kQuatIdentity;
    /// Length of the ray that looks for the landing surface, metres; 0 or less: level to the
    /// world up.
    float groundCheckDistance = 100.f;
    /// Least dot of the landing surface normal with the world up for it to be used, -1..1.
    float groundSteepnessLimit = 0.5f;
    /// Dive torque gain, rad/s^2; 0 or less switches diving off.
    float diveFactor = 0.f;
    /// Whole metres to the ground below, from the last down ray that hit.
    int distanceToGround = 0;

    void Start() override;
    void FixedUpdate() override;

private:
    Vector3 SpinControl() const;
    Vector3 SpinDamping() const;
    Vector3 SelfLevelling();
    /// Nearest hit not on this car, or false.
    bool Cast(const Vector3& direction, float length, std::uint32_t mask, RaycastHit& hit);

    Ref<VehicleParent> vp_;
    Ref<Rigidbody> rb_;
    std::vector<RaycastHit> hits_;
};

} // namespace tv
