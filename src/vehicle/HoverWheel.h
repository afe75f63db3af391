#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Mathf.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/physics/RaycastHit.h"
#include "vehicle/HoverContact.h"

namespace tv {

class Mesh;
class MeshCollider;
class MeshFilter;
class Rigidbody;
class VehicleParent;

/// One pad of a hover vehicle, on a child of the car: it casts down along its own up axis,
/// lifts the body like a soft spring within its hover height and pushes it along and across
/// its own axes for drive, braking, steering and side grip. Its model tilts with the push.
class HoverWheel : public Component {
    TV_COMPONENT(HoverWheel, Component)
public:
    static void Reflect(TypeBuilder<HoverWheel>& b);

    /// The car body and the car (topmost ancestors with one).
    Ref<Rigidbody> rb;
    Ref<VehicleParent> vp;
    /// Current contact.
    HoverContact contactPoint;
    /// Cast for ground this step (switched by the wheel-check cycle).
    bool getContact = true;
    /// Something lies within hoverDistance below.
    bool grounded = false;
    /// Hover height and cast length, metres (>= 0; 0 gives no lift).
    float hoverDistance = 0.f;
    /// Height below which the buffer pushes, metres (limited to hoverDistance).
    float bufferDistance = 0.f;
    /// The wheel's up axis this step (world).
    Vector3 upDir{0.f, 1.f, 0.f};
    /// The engine runs and is healthy (set by the hover motor).
    bool doFloat = false;
    /// Lift gain, m/s^2.
    float floatForce = 1.f;
    /// Buffer gain, m/s^2.
    float bufferFloatForce = 2.f;
    /// Lift by (1 - compression), 0..1; also the buffer's profile.
    Curve floatForceCurve = Curve::Linear(0.f, 0.f, 1.f, 1.f);
    /// Exponent of the lift curve's value (at least 1 is used).
    float floatExponent = 1.f;
    /// Damping of motion along the ground normal, m/s^2 per m/s (clamped to 1 m/s).
    float floatDampening = 0.f;
    /// Contact distance over hover height, 0 (at the ground) .. 1 (at full height).
    float compression = 1.f;
    /// Drive wishes set by the hover motor: speed (sign and size) and force (m/s^2).
    float targetSpeed = 0.f;
    float targetForce = 0.f;
    /// +1 or -1 by the side the wheel is mounted on (set at creation).
    float flippedSideFactor = 1.f;
    /// Brake and handbrake gains, 1/s.
    float brakeForce = 1.f;
    float ebrakeForce = 2.f;
    /// Set each step by the hover steering for steered wheels, -1..1.
    float steerRate = 0.f;
    /// Steering gain of this wheel, m/s^2.
    float steerFactor = 0.f;
    /// Grip against sliding along the wheel's local z axis, 1/s.
    float sideFriction = 0.f;
    /// Visible model that tilts.
    Ref<GameObject> visualWheel;
    /// Tilt follow rate per second and tilt size (0..1).
    float visualTiltRate = 10.f;
    float visualTiltAmount = 0.5f;
    /// The loose wheel prepared at creation.
    Ref<GameObject> detachedWheel;
    Ref<MeshCollider> detachedCol;
    Ref<Rigidbody> detachedBody;
    Ref<MeshFilter> detachFilter;
    /// Damage needed to knock the wheel off; infinity: never.
    float detachForce = math::kInfinity;
    /// Mass moved from the car to the loose wheel, kg.
    float mass = 0.05f;
    /// The wheel is attached.
    bool connected = true;
    /// detachForce is finite and the game is running (set at creation).
    bool canDetach = false;
    /// Collision mesh of the loose wheel; the visual mesh when unset.
    std::shared_ptr<Mesh> wheelMeshLoose;
    /// Friction of the loose wheel.
    PhysicsMaterial detachedWheelMaterial;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

    void Detach();
    void Reattach();

private:
    void Cast(const Vector3& pointVelocity);
    void Lift(const Vector3& pointVelocity);
    void Drive();
    float Brake() const;
    void BuildLooseWheel();

    std::vector<RaycastHit> hits_;
};

} // namespace tv
