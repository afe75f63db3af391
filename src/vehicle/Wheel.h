#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "vehicle/WheelLook.h"
#include "platform/core/Curve.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Mathf.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/core/Layers.h"
#include "platform/physics/RaycastHit.h"
#include "vehicle/SlipDependenceMode.h"
#include "vehicle/WheelContact.h"

namespace tv {

class AudioClip;
class AudioSource;
class DriveForce;
class Material;
class Mesh;
class PhysicsWorld;
class Rigidbody;
class Skidmarks;
class SphereCollider;
class Suspension;
class Transform;
class VehicleParent;

/// A raycast wheel: finds the ground along its suspension's spring, turns the difference
/// between its spin and the ground speed into forward slip and the sideways ground speed
/// into sideways slip, looks both up in friction curves and pushes the car body at the
/// contact. Also places and spins the visual rim, models air loss and a popped tire, a
/// glowing rim on sparking surfaces, and coming off the car.
///
/// Object layout: car root (VehicleParent, Rigidbody) > ... > suspension (Suspension) >
/// this wheel (Wheel, DriveForce) > rim (child 0) > tire (child 0 of the rim). The wheel's
/// local x axis is its rolling direction.
class Wheel : public Component {
    TV_COMPONENT(Wheel, Component)
public:
    static void Reflect(TypeBuilder<Wheel>& b);

    /// Own transform, the car body, the car, the carrying suspension (set at creation).
    Transform* tr = nullptr;
    Ref<Rigidbody> rb;
    Ref<VehicleParent> vp;
    Ref<Suspension> suspensionParent;
    /// Visual rim (child 0) and tire (child 0 of the rim); may be absent.
    Ref<GameObject> rim;
    Ref<GameObject> tire;
    /// World velocity of the car body at forceApplicationPoint, m/s (last step's point).
    Vector3 localVel{0.f};
    /// Create a sphere collider for the rim.
    bool generateHardCollider = true;
    /// 0..1: share of the ground-driven spin (vs. the driven spin) fed back to the drivetrain.
    float feedbackRpmBias = 0.f;
    /// Shapes how torque pulls the spin towards the target (input and output 0..1+).
    Curve rpmBiasCurve = Curve::Linear(0.f, 0.f, 1.f, 1.f);
    /// Spin at which the bias curve stops applying (rpm units); 0 = never applies.
    float rpmBiasCurveLimit = math::kInfinity;
    /// Braking of an undriven axle, 0..
    float axleFriction = 0.f;
    /// 0..1: smoothing of the friction force between steps.
    float frictionSmoothness = 0.5f;
    /// Friction strength of the tire (m/s^2 per wheel in acceleration mode).
    float forwardFriction = 1.f;
    float sidewaysFriction = 1.f;
    /// Friction strength of a bare rim (popped tire).
    float forwardRimFriction = 0.5f;
    float sidewaysRimFriction = 0.5f;
    /// Divisors stretching the slip axis of the curves, > 0.
    float forwardCurveStretch = 1.f;
    float sidewaysCurveStretch = 1.f;
    /// Smoothed friction force applied last step (world).
    Vector3 frictionForce{0.f};
    /// Friction by absolute slip; key times, values and tangents within -100..100.
    Curve forwardFrictionCurve = Curve::Linear(0.f, 0.f, 1.f, 1.f);
    Curve sidewaysFrictionCurve = Curve::Linear(0.f, 0.f, 1.f, 1.f);
    /// Slips of this step (dimensionless).
    float forwardSlip = 0.f;
    float sidewaysSlip = 0.f;
    SlipDependenceMode slipDependence = SlipDependenceMode::sideways;
    /// How strongly slip in the other direction reduces grip, 0..
    float forwardSlipDependence = 2.f;
    float sidewaysSlipDependence = 2.f;
    /// Sideways grip by how level the ground is (input 0..1 = normal . up).
    Curve normalFrictionCurve = Curve::Linear(0.f, 1.f, 1.f, 1.f);
    /// 0..1: share of grip that depends on suspension compression.
    float compressionFrictionFactor = 0.5f;
    /// Radii and widths, metres (> 0).
    float tireRadius = 0.35f;
    float rimRadius = 0.25f;
    float tireWidth = 0.25f;
    float rimWidth = 0.2f;
    /// Last step's sizes and pressure.
    float tireWidthPrev = 0.f;
    float tireRadiusPrev = 0.f;
    float rimWidthPrev = 0.f;
    float rimRadiusPrev = 0.f;
    float tirePressurePrev = 0.f;
    /// Effective rolling radius this step, metres.
    float actualRadius = 0.f;
    /// Tire pressure, 0..1.
    float tirePressure = 1.f;
    /// Pressure at creation (restored by FixTire).
    float initialTirePressure = 1.f;
    /// The tire has burst; the car rolls on the rim.
    bool popped = false;
    bool poppedPrev = false;
    /// Colliders tagged "Pop Tire" may deflate this wheel.
    bool canPop = false;
    /// Strength of the visual tire squash, 0..
    float deformAmount = 0.f;
    /// Per-wheel copies of the rim and tire materials (made at creation when needed).
    std::shared_ptr<Material> rimMat;
    std::shared_ptr<Material> tireMat;
    /// -1: no leak; >= 0: leaking, accumulating rolling until the tire pops at 1000.
    float airLeakTime = -1.f;
    /// Strength of the rim glow; 0 disables it.
    float rimGlow = 0.f;
    /// Current glow, 0..
    float glowAmount = 0.f;
    /// A size or the pressure changed this step / `popped` changed this step.
    bool updatedSize = false;
    bool updatedPopped = false;
    /// Spin this step (1 unit = 1/(100 pi) of a turn per ... see GetRawRPM; signed).
    float currentRPM = 0.f;
    /// Drive link on this object (set at creation).
    Ref<DriveForce> targetDrive;
    /// Spin implied by the ground speed (grounded) or free spin (in the air).
    float rawRPM = 0.f;
    WheelContact contactPoint;
    /// Cast for ground this step (set by the wheel-check cycle).
    bool getContact = true;
    bool grounded = false;
    /// Seconds since the wheel last touched ground.
    float airTime = 0.f;
    /// Smoothed suspension compression placing the rim, 0..1.
    float travelDist = 1.f;
    /// Wheel up axis this step.
    Vector3 upDir{0.f, 1.f, 0.f};
    /// 2 pi actualRadius, metres.
    float circumference = 0.f;
    /// Velocity of the ground body at the contact, m/s (zero on static ground).
    Vector3 contactVelocity{0.f};
    /// Handbrake strength of this wheel this step.
    float actualEbrake = 0.f;
    /// Target spin after drive inversion.
    float actualTargetRPM = 0.f;
    /// Drive torque after burnout blending.
    float actualTorque = 0.f;
    /// Where forces act: the contact point or the wheel centre (world).
    Vector3 forceApplicationPoint{0.f};
    bool applyForceAtGroundContact = false;
    /// The rim collider's object (placed every step; the collider itself is below).
    Ref<GameObject> sphereColTr;
    /// Contact point and normal for skid marks and mud effects.
    Vector3 skidPos{0.f};
    Vector3 skidNormal{0.f, 1.f, 0.f};
    /// On mud (surface row 1 with friction below 1).
    bool isMud = false;
    /// The wheel is on the car.
    bool connected = true;
    /// Rim bend in degrees of wobble, 0..10.
    float damage = 0.f;

private:
    // Per-step state of the wheel's own, kept here next to the public per-step fields above:
    // what a step reads and writes then sits on few cache lines, the settings and parts
    // touched only now and then come after it.
    /// The per-frame looks: steering pose, rim, tyre and glow.
    WheelLook look_;
    /// The car body's put-down count at the last step: a change means the car was put down.
    std::uint32_t seenPutDowns_ = 0;
    std::vector<RaycastHit> hits_;
    PhysicsWorld* world_ = nullptr;  // the engine's physics world, looked up once
    bool reportedSize_ = false;

public:
    /// Skid-mark renderer on the scene object "Skid", when the scene has one.
    Ref<Skidmarks> skidmarksController;
    /// The rim collider (its object is above, with the per-step fields).
    Ref<SphereCollider> sphereCol;
    /// Landing, air-leak and pop sounds; clips are assigned in code.
    Ref<AudioSource> impactSnd;
    std::vector<std::shared_ptr<AudioClip>> tireHitClips;
    std::shared_ptr<AudioClip> rimHitClip, tireAirClip, tirePopClip;
    /// Impact force that knocks the wheel off, N.
    float detachForce = math::kInfinity;
    /// Mass the wheel adds to the car body, kg.
    float mass = 0.05f;
    bool canDetach = false;
    /// Collision meshes for a loose wheel (the rim's / tire's visual mesh when null).
    std::shared_ptr<Mesh> tireMeshLoose, rimMeshLoose;
    /// Prepared stand-alone wheel objects (inactive until detached).
    Ref<GameObject> detachedWheel;
    Ref<GameObject> detachedTire;
    Ref<Component> detachedCol;
    Ref<Rigidbody> detachedBody;
    Ref<Component> detachFilter;
    Ref<Component> detachTireFilter;
    /// Collider material of a loose wheel with a tire / a bare rim.
    PhysicsMaterial detachedTireMaterial;
    PhysicsMaterial detachedRimMaterial;

    void Deflate();
    void FixTire();
    void Detach();
    void Reattach();

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// What one physics step works with, looked up once at its start: the linked parts
    /// behind their handles and the wheel's world rotation (nothing in the step writes this
    /// transform or its parents; the rim and its collider are children).
    struct Step {
        Suspension& sus;
        VehicleParent& car;
        Rigidbody& body;
        DriveForce& drive;
        Quaternion rotation;
    };

    void GetWheelContact(float dt, const Step& step);
    void GetRawRPM(const Step& step);
    void ApplyDrive(const Step& step);
    float EvaluateTorque(float t) const;
    void PositionWheel(Suspension& sus);
    void GetSlip();
    void ApplyFriction(const Step& step);
    void SetSkidDraw(bool draw);
    void BuildLooseWheel();
};

} // namespace tv
