/*
 * Each physics step measures the ground below the pad, turns the distance into compression, then
 * pushes the car body at the pad's position. That order matters, because Lift and Drive both read
 * the fresh contact and compression. The hover motor and steering supply the drive and steering
 * wishes from outside, and the frame update reuses them to tilt the model without affecting the
 * physics. Detach and Reattach swap the model for a loose body prepared at start and move its mass
 * off and onto the car.
 */
#include "vehicle/HoverWheel.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/core/TimeState.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/F.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(HoverWheel)

void HoverWheel::Reflect(TypeBuilder<HoverWheel>& b) {
    b.Field("getContact", &HoverWheel::getContact)
        .Field("grounded", &HoverWheel::grounded)
        .Field("hoverDistance", &HoverWheel::hoverDistance)
        .Field("bufferDistance", &HoverWheel::bufferDistance)
        .Field("floatForce", &HoverWheel::floatForce)
        .Field("bufferFloatForce", &HoverWheel::bufferFloatForce)
        .Field("floatForceCurve", &HoverWheel::floatForceCurve)
        .Field("floatExponent", &HoverWheel::floatExponent)
        .Field("floatDampening", &HoverWheel::floatDampening)
        .Field("brakeForce", &HoverWheel::brakeForce)
        .Field("ebrakeForce", &HoverWheel::ebrakeForce)
        .Field("steerFactor", &HoverWheel::steerFactor)
        .Field("sideFriction", &HoverWheel::sideFriction)
        .Field("visualWheel", &HoverWheel::visualWheel)
        .Field("visualTiltRate", &HoverWheel::visualTiltRate)
        .Field("visualTiltAmount", &HoverWheel::visualTiltAmount)
        .Field("detachForce", &HoverWheel::detachForce)
        .Field("detachedWheelMaterial", &HoverWheel::detachedWheelMaterial)
        .Field("mass", &HoverWheel::mass)
        .Field("connected", &HoverWheel::connected)
        .Method("Detach", &HoverWheel::Detach)
        .Method("Reattach", &HoverWheel::Reattach);
}

void HoverWheel::Start() {
    rb = F::GetTopmostParentComponent<Rigidbody>(transform());
    vp = F::GetTopmostParentComponent<VehicleParent>(transform());
    const Vector3 carRight = vp ? vp->transform().right() : Vector3(1.f, 0.f, 0.f);
    // Pads on opposite sides are mirrored, so their local x axes oppose each other. This sign lets
    // one drive command push both the same way along the car: a forward axis pointing to the car's
    // right gives -1, to its left 1.
    flippedSideFactor = math::Dot(transform().forward(), carRight) < 0.f ? 1.f : -1.f;
    canDetach = detachForce < math::kInfinity;
    // Runs once, so a hoverDistance lowered later does not shrink the buffer.
    bufferDistance = std::min(hoverDistance, bufferDistance);
    hits_.reserve(8);
    if (canDetach) BuildLooseWheel();
}

void HoverWheel::BuildLooseWheel() {
    MeshFilter* visual = visualWheel ? visualWheel->GetComponent<MeshFilter>().get() : nullptr;
    const std::string carName = vp ? vp->gameObject().name : gameObject().name;
    GameObject& loose = engine().CreateGameObject(carName + "'s Detached Wheel");
    loose.SetLayer(Layers::kDetachablePart);
    MeshFilter& filter = loose.AddComponent<MeshFilter>();
    filter.mesh = visual ? visual->mesh : nullptr;
    MeshRenderer& r = loose.AddComponent<MeshRenderer>();
    if (visual)
        if (auto vr = visual->gameObject().GetComponent<MeshRenderer>()) r.materials = vr->materials;
    MeshCollider& col = loose.AddComponent<MeshCollider>([](MeshCollider& c) { c.SetConvex(true); });
    Rigidbody& body = loose.AddComponent<Rigidbody>();
    // The floor keeps the body's mass above zero even when mass is 0.
    body.SetMass(std::max(mass, 0.001f));
    detachedWheel = &loose;
    detachFilter = &filter;
    detachedCol = &col;
    detachedBody = &body;
    // Stays inactive until Detach has placed it.
    loose.SetActive(false);
}

void HoverWheel::FixedUpdate() {
    Rigidbody* body = rb.get();
    if (!body) return;
    upDir = transform().up();
    const Vector3 pv = body->GetPointVelocity(transform().position());
    const float dt = static_cast<float>(time().deltaTime);
    // Without a cast, the old point drifts with the pad's velocity while distance and normal keep
    // their last values, so compression stays as it was.
    if (getContact)
        Cast(pv);
    else if (grounded)
        contactPoint.point += pv * dt;
    // No hover height counts as full height: no lift and no drive, rather than 0/0.
    compression = hoverDistance > 0.f ? math::Clamp01(contactPoint.distance / hoverDistance) : 1.f;
    // At hover height 2 m and distance 0.5 m, compression is 0.25, leaving 0.75 as the factor for
    // drive and the input of the lift curve.
    if (grounded && doFloat && connected) {
        Lift(pv);
        Drive();
    }
}

// Accepts the first hit in hits_ that does not belong to the car, so the order of the hits decides
// which ground counts.
void HoverWheel::Cast(const Vector3& pv) {
    const Transform& root = vp ? vp->transform() : transform().root();
    const float dt = static_cast<float>(time().deltaTime);
    const int n = hoverDistance > 0.f ? Physics::RaycastAll(PhysicsWorld::Of(engine()), transform().position(), -upDir, hits_,
                                                            hoverDistance, GlobalControl::wheelCastMaskStatic(engine()), rb.get())
                                      : 0;
    for (int i = 0; i < n; ++i) {
        const RaycastHit& hit = hits_[static_cast<std::size_t>(i)];
        const Collider* c = hit.collider.get();
        if (!c || c->transform().IsChildOf(root)) continue;  // the car's own parts are not ground
        grounded = true;
        contactPoint.distance = hit.distance;
        // Moves the point one step ahead with the pad: 20 m/s over 0.02 s shifts it 0.4 m.
        contactPoint.point = hit.point + pv * dt;
        contactPoint.normal = hit.normal;
        contactPoint.relativeVelocity = transform().InverseTransformDirection(pv);
        contactPoint.col = hit.collider;
        return;
    }
    grounded = false;
    contactPoint.grounded = false;
    // Full distance makes compression 1, while the zero velocity below leaves the model no slide
    // to tilt against.
    contactPoint.distance = hoverDistance;
    contactPoint.point = Vector3(0.f);
    contactPoint.normal = upDir;
    contactPoint.relativeVelocity = Vector3(0.f);
    contactPoint.col = nullptr;
}

void HoverWheel::Lift(const Vector3& pv) {
    VehicleParent& car = *vp;
    Rigidbody& body = *rb;
    const float vz = car.norm ? car.norm->transform().InverseTransformDirection(pv).z : math::Dot(pv, upDir);
    // A curve value of 0.5 with exponent 2 gives 0.25.
    const float f = std::pow(floatForceCurve.Evaluate(1.f - compression), std::max(floatExponent, 1.f));
    const Vector3 at = transform().position();
    // Damping strengthens the lift while sinking and weakens it while rising. With floatForce 10,
    // f 0.5 and floatDampening 0.2, sinking at 3 m/s counts as 1 m/s and gives 7; rising gives 3.
    body.AddForceAtPosition(upDir * (floatForce * (f - math::Clamp(vz, -1.f, 1.f) * floatDampening)), at,
                            car.suspensionForceMode);
    // The buffer only catches a body moving towards the ground.
    if (contactPoint.distance < bufferDistance)
        body.AddForceAtPosition(upDir * (-bufferFloatForce * floatForceCurve.Evaluate(contactPoint.distance / bufferDistance) *
                                         math::Clamp(vz, -1.f, 0.f)),
                                at, car.suspensionForceMode);
}

float HoverWheel::Brake() const {
    const VehicleParent& car = *vp;
    // When the car is not moving forward, the accelerator does the braking; a negative accelInput
    // counts as 0.
    const float q = car.localVelocity.z > 0.f ? car.brakeInput : math::Clamp01(car.accelInput);
    return q * brakeForce + car.ebrakeInput * ebrakeForce;
}

void HoverWheel::Drive() {
    VehicleParent& car = *vp;
    const Vector3 rv = contactPoint.relativeVelocity;
    const float fs = flippedSideFactor;
    const float lift = 1.f - compression;
    // The brake works with at least 5 m/s of slide, which at rest would push the pad along
    // its -x and, with the sides mirrored, turn a parked car. It is capped at what stops this
    // pad's share of the slide within the step; at speed it is unchanged.
    const float dt = static_cast<float>(time().deltaTime);
    // An empty list counts as one pad, keeping the divisor below above zero.
    const float pads = car.hoverWheels.empty() ? 1.f : static_cast<float>(car.hoverWheels.size());
    float brake = Brake() * std::max(std::fabs(rv.x), 5.f) * lift;
    // With Brake() 4, slide 0.4 m/s and lift 0.5, the brake wants 10; four pads at a 0.02 s step
    // cap it at 5.
    if (dt > 0.f) brake = std::min(brake, std::fabs(rv.x) / (dt * pads));
    // The clamp reduces targetSpeed to a direction beyond 1 m/s, so -25 acts as -1. The brake
    // takes the opposite sign to the slide.
    const float x = fs * targetForce * math::Clamp(targetSpeed, -1.f, 1.f) * lift - math::Sign(rv.x) * brake;
    // Steering is mirrored by side, but grip is not, since it already opposes the slide in local
    // axes.
    const float z = (-fs * steerRate * steerFactor - sideFriction * rv.z) * lift;
    rb->AddForceAtPosition(transform().TransformDirection(Vector3(x, 0.f, z)), transform().position(), car.wheelForceMode);
}

void HoverWheel::Update() {
    GameObject* visual = visualWheel.get();
    if (!visual || !connected || !vp) return;
    const float fs = flippedSideFactor;
    const Vector3 rv = contactPoint.relativeVelocity;
    const float side = math::Clamp(-fs * steerRate * steerFactor - sideFriction * math::Clamp(rv.z * 0.1f, -1.f, 1.f), -1.f, 1.f);
    // The two side factors cancel in the brake term, leaving it unmirrored as in Drive. Slide
    // saturates at 10 m/s.
    const float fwd = math::Clamp(
        fs * (targetForce * math::Clamp(targetSpeed, -1.f, 1.f) - fs * Brake() * math::Clamp(rv.x * 0.1f, -1.f, 1.f)), -1.f, 1.f);
    const float a = visualTiltAmount;
    // Without push this points straight down. With fwd 1, side 0 and tilt 0.5 it is (-0.5, -0.5,
    // 0) before normalising, a lean of 45 degrees.
    const Vector3 d = math::Normalized(Vector3(-fwd * a, std::fabs(F::MaxAbs({side, fwd})) * a - 1.f, -side * a));
    const Quaternion target = math::LookRotation(d, Vector3(0.f, 0.f, 1.f));
    Transform& t = visual->transform();
    // A rate of 10 over 0.02 s closes a fifth of the gap; the clamp makes a long frame land on the
    // target.
    t.SetLocalRotation(math::Lerp(t.localRotation(), target, math::Clamp01(visualTiltRate * static_cast<float>(time().deltaTime))));
}

void HoverWheel::Detach() {
    if (!connected || !canDetach) return;
    // Cleared first: it stops lift and drive, and a second call returns before taking the mass off
    // again.
    connected = false;
    GameObject* visual = visualWheel.get();
    if (GameObject* loose = detachedWheel.get()) {
        // The pose is copied before activation, so the loose wheel appears where the model was.
        if (visual) loose->transform().SetPositionAndRotation(visual->transform().position(), visual->transform().rotation());
        loose->SetActive(true);
        if (MeshCollider* col = detachedCol.get()) {
            col->SetMaterial(detachedWheelMaterial);
            // Chosen at this moment, so a wheelMeshLoose assigned after Start still counts. With
            // neither mesh, the collider's mesh is left alone.
            const Mesh* m = wheelMeshLoose ? wheelMeshLoose.get() : (detachFilter && detachFilter->mesh ? detachFilter->mesh.get() : nullptr);
            if (m) col->SetMesh(m->positions, std::vector<int>(m->indices.begin(), m->indices.end()));
        }
    }
    if (Rigidbody* body = rb.get()) {
        body->SetMass(std::max(body->mass() - mass, 0.001f));
        if (Rigidbody* lb = detachedBody.get()) {
            // Velocity is taken at the model's position, so a spinning car also passes on the
            // speed its rotation gives that point.
            lb->SetVelocity(body->GetPointVelocity(visual ? visual->transform().position() : transform().position()));
            lb->SetAngularVelocity(body->angularVelocity());
        }
    }
    if (visual) visual->SetActive(false);
}

void HoverWheel::Reattach() {
    // Keeps the mass from being added twice to the car.
    if (connected) return;
    connected = true;
    if (GameObject* loose = detachedWheel.get()) loose->SetActive(false);
    if (Rigidbody* body = rb.get()) body->SetMass(body->mass() + mass);
    if (GameObject* visual = visualWheel.get()) visual->SetActive(true);
}

void HoverWheel::OnDestroy() {
    // The loose wheel is created as an object of its own, so it is destroyed explicitly with the
    // pad.
    if (GameObject* loose = detachedWheel.get()) engine().Destroy(*loose);
}

} // namespace tv
