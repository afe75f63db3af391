#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Mathf.h"
#include "vehicle/AngleSine.h"

namespace tv {

class CapsuleCollider;
class DriveForce;
class Rigidbody;
class SuspensionPart;
class SuspensionPropertyToggle;
class Transform;
class VehicleParent;
class Wheel;

/// Spring, damper and geometry of one wheel. Sits below the car root and is the parent of
/// its wheel. Its local z axis points outward along the axle, its local x along the car.
/// Pushes the body along the averaged ground normal, adds a hard push when bottomed out,
/// computes camber and steering angles, carries the per-wheel switches and relays the
/// drive link between the drivetrain and the wheel.
class Suspension : public Component {
    TV_COMPONENT(Suspension, Component)
public:
    static void Reflect(TypeBuilder<Suspension>& b);

    Transform* tr = nullptr;
    Ref<Rigidbody> rb;
    Ref<VehicleParent> vp;
    /// The z axis points to the car's left (set at creation); factor -1 when flipped, else 1.
    bool flippedSide = false;
    float flippedSideFactor = 1.f;
    Quaternion initialRotation{1.f, 0.f, 0.f, 0.f};
    /// The wheel it carries.
    Ref<Wheel> wheel;
    /// Hard collider shaped like the wheel (created at creation when generateHardCollider).
    Ref<CapsuleCollider> compressCol;
    bool generateHardCollider = true;
    /// Scale of the hard collider's radius, > 0.
    float hardColliderRadiusFactor = 1.f;
    float hardColliderRadiusFactorPrev = 1.f;
    float setHardColliderRadiusFactor = 1.f;
    Ref<GameObject> compressTr;
    /// Brake and handbrake strength of this wheel (spin change per step at full input, 0..100).
    float brakeForce = 0.f;
    float ebrakeForce = 0.f;
    /// Steering range in degrees (min for negative steering, max for positive), -90..90.
    float steerRangeMin = 0.f;
    float steerRangeMax = 0.f;
    /// Multiplier of the steering amount for this wheel.
    float steerFactor = 1.f;
    /// Steering amount -1..1 (set by SteeringControl) and its slower visual copy.
    float steerAngle = 0.f;
    float steerAngleVisual = 0.f;
    /// Steering angle in degrees (per frame) and its visual copy.
    float steerDegrees = 0.f;
    float steerDegreesVisual = 0.f;
    /// Extra steering of the inner wheel, 0..
    float ackermannFactor = 0.f;
    /// Camber by compression (0..1), degrees.
    Curve camberCurve = Curve::Constant(0.f, 1.f, 0.f);
    float camberOffset = 0.f;
    float camberAngle = 0.f;
    /// Camber from the line to the opposite wheel of a solid axle.
    bool solidAxleCamber = false;
    Ref<Suspension> oppositeWheel;
    /// Spring tilt sideways, caster and toe, degrees.
    float sideAngle = 0.f;
    float casterAngle = 0.f;
    float toeAngle = 0.f;
    /// Steering pivot offset along the axle, metres.
    float pivotOffset = 0.f;
    /// Visual linkage parts (register themselves at creation).
    std::vector<Ref<SuspensionPart>> movingParts;
    /// Spring travel, metres, >= 0.
    float suspensionDistance = 0.f;
    /// 0 (fully compressed) .. 1 (fully extended).
    float compression = 1.f;
    /// Reset to 1 every step.
    float targetCompression = 1.f;
    /// min(contact distance, 0): how far the rim is into the ground, metres (<= 0).
    float penetration = 0.f;
    /// Spring strength (m/s^2 per wheel in acceleration mode), 0..1000.
    float springForce = 0.f;
    /// Spring force by (1 - compression).
    Curve springForceCurve = Curve::Linear(0.f, 0.f, 1.f, 1.f);
    /// Power applied to the curve value, >= 1.
    float springExponent = 1.f;
    /// Damper strength, 0..
    float springDampening = 0.f;
    /// Rate at which the visual travel extends, 1/s.
    float extendSpeed = 20.f;
    bool applyHardContactForce = true;
    float hardContactForce = 50.f;
    float hardContactSensitivity = 2.f;
    /// Apply forces at the contact point instead of the wheel centre.
    bool applyForceAtGroundContact = true;
    /// Blend the force direction towards the suspension's up axis.
    bool leaningForce = false;
    /// Ray origin (world), unit ray direction, up axis, outward axle axis.
    Vector3 maxCompressPoint{0.f};
    Vector3 springDirection{0.f, -1.f, 0.f};
    Vector3 upDir{0.f, 1.f, 0.f};
    Vector3 forwardDir{0.f, 0.f, 1.f};
    /// Drive link on this object, fed by the transmission.
    Ref<DriveForce> targetDrive;
    /// Optional property switches on this object.
    Ref<SuspensionPropertyToggle> properties;
    bool steerEnabled = true;
    bool steerInverted = false;
    bool driveEnabled = true;
    bool driveInverted = false;
    bool ebrakeEnabled = true;
    bool skidSteerBrake = false;
    /// Pivot used by the damage code (local).
    Vector3 damagePivot{0.f};
    /// Compression used while the wheel is off the car, 0..1.
    float detachedCompression = 0.5f;
    /// Impact force that jams the suspension, N.
    float jamForce = math::kInfinity;
    /// The wheel cannot turn.
    bool jammed = false;

    /// Copies the toggled values of `properties` into the switch fields.
    void UpdateProperties();
    /// sin(casterAngle), sin(sideAngle).
    float CasterSine() { return casterSine_.Of(casterAngle); }
    float SideSine() { return sideSine_.Of(sideAngle); }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void GetCamber();
    /// `rotation`: this transform's world rotation this step.
    void GetSpringVectors(const Quaternion& rotation);
    void ApplySuspensionForce(Wheel& w);
    float EffectiveRadius() const;

    AngleSine casterSine_;
    AngleSine sideSine_;
};

} // namespace tv
