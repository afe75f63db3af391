/*
 * Simulates one car wheel in each physics step and turns its grip into forces on the car body. A
 * cast along the suspension finds the ground and fills contactPoint; the ground's speed past the
 * wheel gives rawRPM, drive and brakes turn that into currentRPM, and the gap between the two is
 * the forward slip from which friction is worked out. The steps run in that order, since each one
 * reads what the one before stored in the wheel. Start must come first, as it finds the body, car,
 * suspension and drive that the step uses. A wheel that can come off has a second, loose copy with
 * its own body, kept inactive until the two are swapped.
 */
#include "vehicle/Wheel.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/core/SameBits.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/DriveForce.h"
#include "vehicle/F.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/GroundSurfaceInstance.h"
#include "vehicle/GroundSurfaceMaster.h"
#include "vehicle/Skidmarks.h"
#include "vehicle/Suspension.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/WheelLook.h"

namespace tv {

TV_DEFINE_COMPONENT(Wheel)

namespace {
/// x moved towards y by t, t clamped to 0..1.
float Towards(float x, float y, float t) { return math::Lerp(x, y, t); }
} // namespace

// Registers the persistent fields and four callable methods by name. The contact point, the cached
// transform and world, and the private material copies are not registered; Start and the physics
// steps fill them.
void Wheel::Reflect(TypeBuilder<Wheel>& b) {
    b.Field("rb", &Wheel::rb)
        .Field("vp", &Wheel::vp)
        .Field("suspensionParent", &Wheel::suspensionParent)
        .Field("rim", &Wheel::rim)
        .Field("tire", &Wheel::tire)
        .Field("localVel", &Wheel::localVel)
        .Field("generateHardCollider", &Wheel::generateHardCollider)
        .Field("sphereCol", &Wheel::sphereCol)
        .Field("sphereColTr", &Wheel::sphereColTr)
        .Field("feedbackRpmBias", &Wheel::feedbackRpmBias)
        .Field("rpmBiasCurve", &Wheel::rpmBiasCurve)
        .Field("rpmBiasCurveLimit", &Wheel::rpmBiasCurveLimit)
        .Field("axleFriction", &Wheel::axleFriction)
        .Field("frictionSmoothness", &Wheel::frictionSmoothness)
        .Field("forwardFriction", &Wheel::forwardFriction)
        .Field("sidewaysFriction", &Wheel::sidewaysFriction)
        .Field("forwardRimFriction", &Wheel::forwardRimFriction)
        .Field("sidewaysRimFriction", &Wheel::sidewaysRimFriction)
        .Field("forwardCurveStretch", &Wheel::forwardCurveStretch)
        .Field("sidewaysCurveStretch", &Wheel::sidewaysCurveStretch)
        .Field("frictionForce", &Wheel::frictionForce)
        .Field("forwardFrictionCurve", &Wheel::forwardFrictionCurve, 100.f)
        .Field("sidewaysFrictionCurve", &Wheel::sidewaysFrictionCurve, 100.f)
        .Field("forwardSlip", &Wheel::forwardSlip)
        .Field("sidewaysSlip", &Wheel::sidewaysSlip)
        .Field("slipDependence", &Wheel::slipDependence)
        .Field("forwardSlipDependence", &Wheel::forwardSlipDependence)
        .Field("sidewaysSlipDependence", &Wheel::sidewaysSlipDependence)
        .Field("normalFrictionCurve", &Wheel::normalFrictionCurve)
        .Field("compressionFrictionFactor", &Wheel::compressionFrictionFactor)
        .Field("tireRadius", &Wheel::tireRadius)
        .Field("rimRadius", &Wheel::rimRadius)
        .Field("tireWidth", &Wheel::tireWidth)
        .Field("rimWidth", &Wheel::rimWidth)
        .Field("tireWidthPrev", &Wheel::tireWidthPrev)
        .Field("tireRadiusPrev", &Wheel::tireRadiusPrev)
        .Field("rimWidthPrev", &Wheel::rimWidthPrev)
        .Field("rimRadiusPrev", &Wheel::rimRadiusPrev)
        .Field("tirePressurePrev", &Wheel::tirePressurePrev)
        .Field("actualRadius", &Wheel::actualRadius)
        .Field("tirePressure", &Wheel::tirePressure)
        .Field("initialTirePressure", &Wheel::initialTirePressure)
        .Field("popped", &Wheel::popped)
        .Field("poppedPrev", &Wheel::poppedPrev)
        .Field("canPop", &Wheel::canPop)
        .Field("deformAmount", &Wheel::deformAmount)
        .Field("airLeakTime", &Wheel::airLeakTime)
        .Field("rimGlow", &Wheel::rimGlow)
        .Field("glowAmount", &Wheel::glowAmount)
        .Field("updatedSize", &Wheel::updatedSize)
        .Field("updatedPopped", &Wheel::updatedPopped)
        .Field("currentRPM", &Wheel::currentRPM)
        .Field("targetDrive", &Wheel::targetDrive)
        .Field("rawRPM", &Wheel::rawRPM)
        .Field("getContact", &Wheel::getContact)
        .Field("grounded", &Wheel::grounded)
        .Field("airTime", &Wheel::airTime)
        .Field("travelDist", &Wheel::travelDist)
        .Field("upDir", &Wheel::upDir)
        .Field("circumference", &Wheel::circumference)
        .Field("contactVelocity", &Wheel::contactVelocity)
        .Field("actualEbrake", &Wheel::actualEbrake)
        .Field("actualTargetRPM", &Wheel::actualTargetRPM)
        .Field("actualTorque", &Wheel::actualTorque)
        .Field("forceApplicationPoint", &Wheel::forceApplicationPoint)
        .Field("applyForceAtGroundContact", &Wheel::applyForceAtGroundContact)
        .Field("impactSnd", &Wheel::impactSnd)
        .Field("detachForce", &Wheel::detachForce)
        .Field("damage", &Wheel::damage)
        .Field("mass", &Wheel::mass)
        .Field("canDetach", &Wheel::canDetach)
        .Field("connected", &Wheel::connected)
        .Field("detachedWheel", &Wheel::detachedWheel)
        .Field("detachedTire", &Wheel::detachedTire)
        .Field("detachedCol", &Wheel::detachedCol)
        .Field("detachedBody", &Wheel::detachedBody)
        .Field("detachFilter", &Wheel::detachFilter)
        .Field("detachTireFilter", &Wheel::detachTireFilter)
        .Field("detachedTireMaterial", &Wheel::detachedTireMaterial)
        .Field("detachedRimMaterial", &Wheel::detachedRimMaterial)
        .Field("skidPos", &Wheel::skidPos)
        .Field("skidNormal", &Wheel::skidNormal)
        .Field("isMud", &Wheel::isMud)
        .Method("Deflate", &Wheel::Deflate)
        .Method("FixTire", &Wheel::FixTire)
        .Method("Detach", &Wheel::Detach)
        .Method("Reattach", &Wheel::Reattach);
}

// ---- creation ----

void Wheel::Start() {
    if (GameObject* skid = engine().Find("Skid")) skidmarksController = skid->GetComponent<Skidmarks>();
    tr = &transform();
    world_ = &PhysicsWorld::Of(engine());
    rb = F::GetTopmostParentComponent<Rigidbody>(*tr);
    vp = F::GetTopmostParentComponent<VehicleParent>(*tr);
    if (Transform* p = tr->parent()) suspensionParent = p->gameObject().GetComponent<Suspension>();
    const std::string where = "Wheel '" + gameObject().name + "'";
    if (!rb || !vp) Log::error(where + ": not below a car root with a Rigidbody and a VehicleParent");
    // Taking the body's present count as already seen keeps the first physics step from treating
    // earlier put-downs as a new one.
    if (rb) seenPutDowns_ = rb->putDownCount();
    if (!suspensionParent) Log::error(where + ": the parent object carries no Suspension");
    // Starting at the suspension's target compression puts the rim at its resting height from the
    // first step instead of easing there.
    if (suspensionParent) travelDist = suspensionParent->targetCompression;
    initialTirePressure = tirePressure;

    // The hierarchy decides the parts: the first child of the wheel is the rim and the first child
    // of the rim is the tire. Without a child, the reference keeps the value it already had.
    if (tr->childCount() > 0) rim = &tr->GetChild(0)->gameObject();
    if (GameObject* r = rim.get()) {
        if (rimGlow > 0.f)
            if (auto mr = r->GetComponent<MeshRenderer>(); mr && mr->material()) {
                // The rim gets a material copy of its own, so changing its glow does not change
                // other wheels that use the same material. The tire below is treated the same way
                // when it can deform.
                rimMat = std::make_shared<Material>(*mr->material());
                mr->SetMaterial(rimMat);
            }
        if (r->transform().childCount() > 0) tire = &r->transform().GetChild(0)->gameObject();
    }
    if (GameObject* t = tire.get())
        if (deformAmount > 0.f)
            if (auto mr = t->GetComponent<MeshRenderer>(); mr && mr->material()) {
                tireMat = std::make_shared<Material>(*mr->material());
                mr->SetMaterial(tireMat);
            }
    // This has to follow the rim, tire and tire material lookups above, because the loose copy
    // takes its meshes and materials from them.
    if (canDetach) BuildLooseWheel();

    if (generateHardCollider) {
        GameObject& colObj = engine().CreateGameObject("Rim Collider", tr);
        colObj.SetLayer(GlobalControl::ignoreWheelCastLayer(engine()));
        colObj.transform().SetLocalPositionAndRotation(kVectorZero, kQuatIdentity);
        SphereCollider& sc = colObj.AddComponent<SphereCollider>();
        // The sphere takes half of the smaller rim size, so it stays inside the rim: width 0.2 and
        // radius 0.3 give a radius of 0.1. FixedUpdate repeats this formula when the rim size
        // changes.
        sc.SetRadius(std::fmin(rimWidth, rimRadius) * 0.5f);
        sc.SetMaterial(GlobalControl::frictionlessMatStatic(engine()));
        sphereCol = &sc;
        sphereColTr = &colObj;
    }
    if (GameObject* loose = detachedWheel.get()) loose->SetActive(false);
    targetDrive = GetComponent<DriveForce>();
    if (!targetDrive) Log::error(where + ": no DriveForce on the wheel object");
    currentRPM = 0.f;
    if (rimRadius <= 0.f && tireRadius <= 0.f)
        Log::error(where + ": tireRadius and rimRadius are 0; the wheel cannot roll and gives no spin");
}

// Builds the loose copy once, so that Detach only has to place and activate it. The collider takes
// the larger of the tire and rim radius, so it also fits a wheel with just one of them. A mass of
// zero or less leaves the new body's default mass in place.
void Wheel::BuildLooseWheel() {
    GameObject& loose = engine().CreateGameObject(vp ? vp->gameObject().name + "'s Detached Wheel"
                                                     : gameObject().name + "'s Detached Wheel");
    // A negative result means the project defines no layer of that name, and the built-in constant
    // is used instead.
    loose.SetLayer(engine().layers().NameToLayer("Detachable Part") >= 0
                       ? engine().layers().NameToLayer("Detachable Part")
                       : Layers::kDetachablePart);
    MeshFilter& mf = loose.AddComponent<MeshFilter>();
    if (GameObject* r = rim.get())
        if (auto rf = r->GetComponent<MeshFilter>()) mf.mesh = rf->mesh;
    MeshRenderer& mr = loose.AddComponent<MeshRenderer>();
    if (GameObject* r = rim.get())
        if (auto rr = r->GetComponent<MeshRenderer>()) mr.materials = rr->materials;
    SphereCollider& col = loose.AddComponent<SphereCollider>();
    col.SetRadius(std::fmax(tireRadius, rimRadius));
    Rigidbody& body = loose.AddComponent<Rigidbody>();
    if (mass > 0.f) body.SetMass(mass);
    detachFilter = &mf;
    detachedCol = &col;
    detachedBody = &body;
    detachedWheel = &loose;
    if (GameObject* t = tire.get()) {
        GameObject& looseTire = engine().CreateGameObject("Detached Tire", &loose.transform());
        looseTire.transform().SetLocalPositionAndRotation(kVectorZero, kQuatIdentity);
        MeshFilter& tf = looseTire.AddComponent<MeshFilter>();
        if (auto f = t->GetComponent<MeshFilter>()) tf.mesh = f->mesh;
        MeshRenderer& tmr = looseTire.AddComponent<MeshRenderer>();
        // The loose tire shares the mounted tire's own material object, so deformation set on that
        // material shows on both.
        if (tireMat) tmr.SetMaterial(tireMat);
        else if (auto r = t->GetComponent<MeshRenderer>()) tmr.materials = r->materials;
        detachTireFilter = &tf;
        detachedTire = &looseTire;
    }
}

// ---- per physics step ----

void Wheel::FixedUpdate() {
    // The step bundles the four parts with a rotation read once, so the helpers below agree on one
    // orientation. The pointers are dereferenced here, so a suspension, car, body and drive must
    // all have been found.
    const Step step{*suspensionParent, *vp, *rb, *targetDrive, tr->rotation()};
    Suspension& sus = step.sus;
    VehicleParent& car = step.car;
    Rigidbody& body = step.body;
    DriveForce& drive = step.drive;
    const float dt = static_cast<float>(time().deltaTime);
    const float timeScale = static_cast<float>(time().timeScale);

    upDir = step.rotation * kVectorUp;
    // Pressure blends the radius from rim to tire: rim 0.25, tire 0.35 and pressure 0.5 give 0.30.
    // A popped wheel rolls on the rim.
    actualRadius = popped ? rimRadius : rimRadius + (tireRadius - rimRadius) * math::Clamp01(tirePressure);
    circumference = 2.f * math::kPi * actualRadius;
    // Despite its name this is a world-space velocity; GetWheelContact rotates it into the wheel's
    // axes. It is read at the point stored by the previous step, because this step's point is only
    // set after the contact is known.
    localVel = body.GetPointVelocity(forceApplicationPoint);
    actualEbrake = sus.ebrakeEnabled ? sus.ebrakeForce : 0.f;
    actualTargetRPM = sus.driveInverted ? -drive.rpm : drive.rpm;
    // Burnout shifts the torque from the drive's value towards the throttle amount: torque 0.4,
    // full throttle and burnout 0.5 give 0.7. A suspension without drive gives 0.
    actualTorque = sus.driveEnabled
                       ? drive.torque + (std::fabs(car.accelInput) - drive.torque) * math::Clamp01(car.burnout)
                       : 0.f;

    // A car put down elsewhere (a respawn, an AI put-down) has left the ground it last
    // touched: every wheel casts for its new ground at once rather than reading spin and a
    // contact point from the old one until its turn in the cast cycle comes.
    const std::uint32_t putDowns = body.putDownCount();
    const bool putDown = putDowns != seenPutDowns_;
    seenPutDowns_ = putDowns;
    // Between casts a grounded wheel keeps its last contact and only carries the point along with
    // its own velocity. Normal, friction and relative velocity stay as last cast, so the
    // ground-driven spin does too. A wheel in the air stays there until its next cast.
    if (getContact || putDown) GetWheelContact(dt, step);
    else if (grounded) contactPoint.point += localVel * dt;

    // This must follow the contact check, which hands the time spent in the air to the landing
    // sound before it is cleared here.
    airTime = grounded ? 0.f : airTime + dt;
    forceApplicationPoint = applyForceAtGroundContact ? contactPoint.point : tr->position();

    // The ground or air spin comes first because ApplyDrive starts from it. A detached wheel
    // reports zero spin to its drive, so the drivetrain gets no feedback from a wheel that is
    // gone.
    if (connected) {
        GetRawRPM(step);
        ApplyDrive(step);
    } else {
        rawRPM = 0.f;
        currentRPM = 0.f;
        drive.feedbackRPM = 0.f;
    }

    // A larger value means a more extended suspension. Compression is followed at once, and so is
    // any movement on the ground, while a wheel in the air drops gradually. With travel 0.4,
    // compression 1, extendSpeed 20 and a step of 0.02 s, the share is 0.4 and the travel becomes
    // 0.64.
    const float c = sus.compression;
    if (c < travelDist || grounded) travelDist = c;
    else travelDist = Towards(travelDist, c, sus.extendSpeed * dt);

    // Runs before the early return below, so the rim's position is kept up to date even while the
    // wheel is detached and the rim hidden.
    PositionWheel(sus);

    if (!connected) return;

    if (generateHardCollider) {
        // The previous sizes are compared and then stored, so updatedSize holds for just the step
        // that notices a change. Only a rim change touches the collider, as tire size and pressure
        // play no part in its radius.
        if (rimWidth != rimWidthPrev || rimRadius != rimRadiusPrev) {
            if (SphereCollider* sc = sphereCol.get()) sc->SetRadius(std::fmin(rimWidth, rimRadius) * 0.5f);
            updatedSize = true;
        } else {
            updatedSize = tireWidth != tireWidthPrev || tireRadius != tireRadiusPrev || tirePressure != tirePressurePrev;
        }
        rimWidthPrev = rimWidth;
        rimRadiusPrev = rimRadius;
        tireWidthPrev = tireWidth;
        tireRadiusPrev = tireRadius;
        tirePressurePrev = tirePressure;
    }

    // Slip needs the final spin from ApplyDrive, and friction needs the slip, so neither call can
    // move up.
    GetSlip();
    ApplyFriction(step);

    if (car.burnout > 0.f && drive.rpm != 0.f && actualEbrake * car.ebrakeInput == 0.f && grounded) {
        // The push follows steering, spin and burnout, with the torque share capped at 0.1. Full
        // steer, burnoutSpin 5, 1000 rpm, full burnout and surface friction 1 give a size of 0.5,
        // halved on a popped wheel. An applied handbrake turns it off.
        const Vector3 push = -sus.forwardDir * sus.flippedSideFactor * car.steerInput * car.burnoutSpin * currentRPM *
                             std::fmin(drive.torque, 0.1f) * 0.001f * car.burnout * (popped ? 0.5f : 1.f) *
                             contactPoint.surfaceFriction;
        body.AddForceAtPosition(push, sus.transform().position(), car.wheelForceMode);
    }

    // The tire object is switched only when the popped state changes, so updatedPopped is true for
    // that single step. Deflating, popping and FixTire all rely on this to hide or show the tire.
    if (popped != poppedPrev) {
        if (GameObject* t = tire.get()) t->SetActive(!popped);
        updatedPopped = true;
    } else {
        updatedPopped = false;
    }
    poppedPrev = popped;

    // A value of -1 means no leak, and zero or more means leaking. Pressure falls by 0.5 a second,
    // so a full tire is flat after 2 s. The counter rises only on the ground, by the larger of the
    // spin and speed terms: 500 rpm and 20 m/s give 0.5 and 2, so 2 is used before time scaling.
    if (airLeakTime >= 0.f) {
        tirePressure = math::Clamp01(tirePressure - dt * 0.5f);
        if (grounded)
            airLeakTime += std::fmax(std::fabs(currentRPM) * 0.001f, math::Magnitude(localVel) * 0.1f) * timeScale *
                           TimeMaster::inverseFixedTimeFactor(engine());
        // Clamping lets the pressure reach exactly 0, so the equality test can hold. Both
        // conditions are needed: a flat tire still has to roll long enough before it pops. Going
        // back to -1 ends the leak, so the pop sound plays once.
        if (airLeakTime > 1000.f && tirePressure == 0.f) {
            popped = true;
            airLeakTime = -1.f;
            WheelSounds::Pop(*this);
        }
    }
}

void Wheel::SetSkidDraw(bool draw) {
    // Written every step, so the flag ends each step as the last wheel left it.
    if (Skidmarks* s = skidmarksController.get()) s->draw = draw;
}

void Wheel::GetWheelContact(float dt, const Step& step) {
    const Suspension& sus = step.sus;
    // The ray spans the wheel radius plus the suspension travel down to its target compression:
    // radius 0.3, distance 0.2 and target 0.5 give 0.4. The lower limits keep the length positive
    // even when these sizes are 0.
    const float length =
        std::fmax(actualRadius + sus.suspensionDistance * std::fmax(sus.targetCompression, 0.001f), 0.001f);

    const RaycastHit* best = nullptr;
    // A detached wheel skips the cast and so takes the same path as one that hit nothing.
    if (connected) {
        hits_.clear();
        // The car's own colliders are never ground; the body is skipped in the cast itself.
        if (!world_) world_ = &PhysicsWorld::Of(engine());
        Physics::RaycastAll(*world_, sus.maxCompressPoint, sus.springDirection, hits_, length,
                            GlobalControl::wheelCastMaskStatic(engine()), &step.body);
        const Transform& root = step.car.transform();
        for (const RaycastHit& h : hits_) {
            const Collider* col = h.collider.get();
            if (!col) continue;
            const Transform& ht = col->transform();
            if (&ht == &root || ht.IsChildOf(root)) continue;
            // The nearest hit is searched for, so the result does not depend on the order in which
            // the cast returns its hits.
            if (!best || h.distance < best->distance) best = &h;
        }
    }

    if (!best) {
        // A miss clears the contact, and zero surface friction means no grip is left over from the
        // old ground. The skid position and normal and the mud flag keep their last values.
        grounded = false;
        contactPoint.grounded = false;
        contactPoint.distance = sus.suspensionDistance;
        contactPoint.point = kVectorZero;
        contactPoint.normal = upDir;
        contactPoint.relativeVelocity = kVectorZero;
        contactPoint.col = nullptr;
        contactPoint.surfaceFriction = 0.f;
        contactPoint.surfaceType = 0;
        contactVelocity = kVectorZero;
        return;
    }

    const RaycastHit& hit = *best;
    // Here grounded still holds the previous state, so the sound plays only on the change from air
    // to ground. It must stay above the assignment below.
    if (!grounded) WheelSounds::Landing(*this, airTime);

    grounded = true;
    // Measured from the wheel's lower edge, not its centre: a hit at 0.45 with radius 0.3 gives
    // 0.15.
    contactPoint.distance = hit.distance - actualRadius;
    contactPoint.point = hit.point + localVel * dt;
    contactPoint.grounded = true;
    contactPoint.normal = hit.normal;
    const Quaternion toWheel = glm::inverse(step.rotation);
    contactPoint.relativeVelocity = toWheel * localVel;
    contactPoint.col = hit.collider;
    skidPos = contactPoint.point;
    skidNormal = contactPoint.normal;

    // Subtracting the ground body's own velocity makes slip relative to what the wheel stands on,
    // so a car resting on a moving platform does not skid.
    if (Rigidbody* groundBody = hit.rigidbody.get()) {
        contactVelocity = groundBody->GetPointVelocity(contactPoint.point);
        contactPoint.relativeVelocity -= toWheel * contactVelocity;
    } else {
        contactVelocity = kVectorZero;
    }

    Collider& col = *hit.collider;
    GameObject& groundObj = col.gameObject();
    const float colliderFriction = col.material().dynamicFriction * 2.f;
    const auto instance = groundObj.GetComponent<GroundSurfaceInstance>();
    // Only mud and a full handbrake ask whether this is a rear wheel.
    const auto backWheel = [this] { return CompareTag("BackWheel"); };
    // Surface type 0, and type 1 with a friction of 1 or more, give full grip whatever the
    // collider's material says. Type 1 below that counts as mud. Other types, and ground without a
    // surface component, use twice the collider's dynamic friction, so 0.5 gives full grip.
    if (const GroundSurfaceInstance* gi = instance.get()) {
        if (gi->surfaceType == 0) {
            SetSkidDraw(true);
            contactPoint.surfaceFriction = 1.f;
            isMud = false;
            contactPoint.surfaceType = 0;
        } else if (gi->surfaceType == 1 && gi->friction >= 1.f) {
            SetSkidDraw(true);
            contactPoint.surfaceFriction = 1.f;
            contactPoint.surfaceType = 1;
            isMud = false;
        } else if (gi->surfaceType == 1) {
            SetSkidDraw(true);
            // In mud only the rear wheels use the surface's own friction; the others get a fixed
            // 0.35.
            contactPoint.surfaceFriction = backWheel() ? gi->friction : 0.35f;
            contactPoint.surfaceType = 1;
            isMud = true;
        } else {
            SetSkidDraw(false);
            contactPoint.surfaceFriction = colliderFriction;
            contactPoint.surfaceType = 0;
        }
    } else {
        SetSkidDraw(false);
        isMud = false;
        contactPoint.surfaceFriction = colliderFriction;
        contactPoint.surfaceType = 0;
    }

    // The leak starts only from the idle value -1, so standing on such an object does not restart
    // a leak already running.
    if (canPop && airLeakTime == -1.f && !popped && groundObj.CompareTag("Pop Tire")) Deflate();

    // This overrides the grip chosen above and so must come last. At exactly full handbrake a rear
    // wheel gets 0.6 on any ground, while another wheel takes the surface component's friction or,
    // without one, keeps what it had.
    if (step.car.ebrakeInput == 1.f) {
        if (backWheel()) {
            contactPoint.surfaceFriction = 0.6f;
            if (instance) contactPoint.surfaceType = instance->surfaceType;
        } else if (instance) {
            contactPoint.surfaceFriction = instance->friction;
            contactPoint.surfaceType = instance->surfaceType;
        }
    }
}

// On the ground the spin follows the contact speed along the wheel's x axis: -10 m/s with
// circumference 2 and side factor 1 gives about 1571. In the air it eases towards the drive's
// target by torque plus brakes, so with all of these at zero it keeps turning unchanged.
void Wheel::GetRawRPM(const Step& step) {
    const Suspension& sus = step.sus;
    const VehicleParent& car = step.car;
    if (grounded) {
        // A wheel without a rolling size has no ground-driven spin (instead of dividing by 0).
        rawRPM = circumference > 0.f
                     ? (contactPoint.relativeVelocity.x / circumference) * (-100.f * math::kPi) * sus.flippedSideFactor
                     : 0.f;
    } else {
        rawRPM = Towards(rawRPM, actualTargetRPM,
                         (actualTorque + sus.brakeForce * car.brakeInput + actualEbrake * car.ebrakeInput) *
                             static_cast<float>(time().timeScale));
    }
}

// Blends the bias curve's torque with the plain torque by how near the spin is to the limit. With
// limit 1000, spin 250, torque 0.8 and a curve value of 0.4 the share is 0.25 and the result 0.5.
// Spin against the target's direction clamps to share 0, which leaves the curve alone.
float Wheel::EvaluateTorque(float t) const {
    const float c = rpmBiasCurve.Evaluate(t);
    const float s = actualTargetRPM >= 0.f ? 1.f : -1.f;
    // A zero limit means the bias curve never applies (instead of dividing by 0).
    const float share = rpmBiasCurveLimit == 0.f ? 1.f : math::Clamp01(rawRPM / (rpmBiasCurveLimit * s));
    return Towards(c, t, share);
}

void Wheel::ApplyDrive(const Step& step) {
    const Suspension& sus = step.sus;
    const VehicleParent& car = step.car;
    DriveForce& drive = step.drive;

    float brake;
    const float forwardSpeed = sus.skidSteerBrake ? car.localAngularVel.y : car.localVelocity.z;
    // When the brake doubles as reverse and the car is not moving forwards, the pedals swap roles
    // and the throttle does the braking. A skid-steering suspension judges this by the turn rate
    // instead of the forward speed.
    if (car.brakeIsReverse && !(forwardSpeed > 0.f)) brake = sus.brakeForce * math::Clamp01(car.accelInput);
    else brake = sus.brakeForce * car.brakeInput;
    // With no torque a little axle friction slows the coasting wheel. Burnout then takes the
    // brakes off a driven wheel in proportion, fully at burnout 1, so it can spin up.
    if (math::Approximately(actualTorque, 0.f)) brake += axleFriction * 0.1f;
    if (drive.rpm != 0.f) brake *= 1.f - car.burnout;

    // A jammed wheel stops dead and reports zero spin to the drive, whatever torque or ground
    // speed it has.
    if (sus.jammed) {
        currentRPM = 0.f;
        drive.feedbackRPM = 0.f;
        return;
    }

    const float e = actualEbrake * car.ebrakeInput;
    // With neither drive nor brakes, the torque is used directly, so a freewheeling wheel is not
    // pulled by whatever the curve gives at zero torque.
    const bool idle = math::Approximately(actualTargetRPM, 0.f) ||
                      (math::Approximately(actualTorque, 0.f) && std::fabs(actualTargetRPM) < 0.01f);
    const bool useBias = !(idle && brake + e <= 0.f);
    const float k1 = useBias ? EvaluateTorque(actualTorque) : actualTorque;
    // The spin is pulled towards the drive, then towards 0 by the stronger brake, and the total
    // torque decides how far the wheel follows. With ground spin 100, target 300, torque 0.5,
    // brake 0.25 and no bias limit, this gives 200, then 150, then 137.5.
    const float r1 = Towards(rawRPM, actualTargetRPM, k1);
    const float r2 = Towards(r1, 0.f, std::fmax(brake, e));
    // Without brakes both pulls read the bias curve at the same torque.
    const float t2 = actualTorque + brake + e;
    const float k2 = !useBias ? t2 : SameBits(t2, actualTorque) ? k1 : EvaluateTorque(t2);
    currentRPM = Towards(rawRPM, r2, k2);
    // A bias of 0 reports the wheel's own spin to the drive and 1 reports the ground-driven spin.
    drive.feedbackRPM = Towards(currentRPM, rawRPM, feedbackRpmBias);
}

void Wheel::PositionWheel(Suspension& sus) {
    // A leaning wheel is raised by the square of the larger lean sine times its radius: sine 0.5
    // and radius 0.3 lift it by 0.075. Only the rim and the hard collider are moved; the wheel
    // object stays put.
    const float s = std::fmax(std::fabs(sus.SideSine()), std::fabs(sus.CasterSine()));
    Vector3 pos = sus.maxCompressPoint + sus.springDirection * sus.suspensionDistance * travelDist +
                  sus.upDir * (s * s) * actualRadius;
    // The pivot swings the wheel along an arc as it steers; without one there is no arc.
    if (sus.pivotOffset != 0.f) {
        const float a = tr->localEulerAngles().y * math::kDeg2Rad;
        const Vector3 v = sus.transform().TransformDirection(Vector3(std::sin(a), 0.f, std::cos(a)));
        pos += v * sus.pivotOffset - sus.forwardDir * sus.pivotOffset;
    }
    Transform* rimTr = nullptr;
    if (GameObject* r = rim.get()) {
        rimTr = &r->transform();
        rimTr->SetPosition(pos);
    }
    if (generateHardCollider)
        if (GameObject* c = sphereColTr.get()) {
            Transform& ct = c->transform();
            // Next to the rim under the same parent, the collider's local position is the one
            // just worked out for the rim: the same world point through the same parent.
            if (rimTr && ct.parent() == rimTr->parent()) ct.SetLocalPosition(rimTr->localPosition());
            else ct.SetPosition(pos);
        }
}

void Wheel::GetSlip() {
    if (grounded) {
        // Turning the wheel's velocity into its own axes leaves a few ulps of sideways speed
        // even when it rolls dead straight, and the rounding differs between left and right
        // wheels. With a spinning wheel the sideways curve is read far out, so the sign of that
        // noise alone would pick a full-strength push to one side; rounding counts as no slip.
        const Vector3& rv = contactPoint.relativeVelocity;
        // The tolerance grows with speed because rounding does: at 50 m/s it is 0.00015 m/s.
        const float sideways = std::fabs(rv.z) <= 1e-4f + 1e-6f * math::Magnitude(rv) ? 0.f : rv.z;
        // A stretch above 1 makes the same motion count as less slip, and neither stretch may be
        // 0. At stretch 1, 2 m/s sideways gives 0.2, and a ground spin of 500 against a wheel spin
        // of 600 gives -1.
        sidewaysSlip = sideways * 0.1f / sidewaysCurveStretch;
        forwardSlip = (rawRPM - currentRPM) * 0.01f / forwardCurveStretch;
    } else {
        forwardSlip = 0.f;
        sidewaysSlip = 0.f;
    }
}

void Wheel::ApplyFriction(const Step& step) {
    if (!grounded) return;
    const Suspension& sus = step.sus;
    const VehicleParent& car = step.car;
    const DriveForce& drive = step.drive;
    const float f = forwardSlip;
    const float s = sidewaysSlip;

    // The dependence mode changes only where the friction curves are read; the force direction
    // below still comes from each axis's own slip. In dependent mode, slips of 0.5 and 0.2 read
    // both curves at 0.3.
    float forwardInput = f;
    float sidewaysInput = s;
    switch (slipDependence) {
    case SlipDependenceMode::dependent: forwardInput = f - s; sidewaysInput = s - f; break;
    case SlipDependenceMode::forward: forwardInput = f - s; break;
    case SlipDependenceMode::sideways: sidewaysInput = s - f; break;
    case SlipDependenceMode::independent: break;
    }

    // Slip on one axis takes grip from the other, counting at most 1. A dependence of 1.2 with
    // slip 0.5 leaves 0.7, and with slip 1 or more leaves 0.2. A dependence of 2 or more cancels
    // the effect.
    const float df = math::Clamp01(forwardSlipDependence - std::fmin(std::fabs(s), 1.f));
    const float ds = math::Clamp01(sidewaysSlipDependence - std::fmin(std::fabs(f), 1.f));
    const float forwardGrip = popped ? forwardRimFriction : forwardFriction;
    const float sidewaysGrip = popped ? sidewaysRimFriction : sidewaysFriction;
    // Level ground reads the curve at 1 and a vertical or overhanging surface at 0. This factor
    // weighs on sideways grip alone.
    const float n = normalFrictionCurve.Evaluate(math::Clamp01(math::Dot(contactPoint.normal, GlobalControl::worldUpDir(engine()))));
    // A burnout loosens sideways grip so the car can swing round: burnout 0.5 with throttle 0.8
    // leaves a tenth of it.
    const float b = car.burnout > 0.f && drive.rpm != 0.f && actualEbrake * car.ebrakeInput == 0.f
                        ? (1.f - car.burnout) * (1.f - std::fabs(car.accelInput))
                        : 1.f;

    const Vector3 local(-sus.flippedSideFactor * forwardFrictionCurve.Evaluate(std::fabs(forwardInput)) *
                            (-math::Sign3(f)) * forwardGrip * df,
                        0.f,
                        sidewaysFrictionCurve.Evaluate(std::fabs(sidewaysInput)) * (-math::Sign3(s)) * sidewaysGrip *
                            ds * n * b);
    // Only the z part of the suspension-space velocity is needed.
    const float vz = (glm::inverse(sus.transform().rotation()) * localVel).z;
    // Part of the grip can depend on compression, but only while the wheel is moving. With factor
    // 0.5 and compression 0.4 the share is 0.5 at rest and 0.8 once the speed reaches 0.1 m/s.
    const float compressionShare = (1.f - compressionFrictionFactor) +
                                   compressionFrictionFactor * (1.f - sus.compression) * std::fmin(std::fabs(vz) * 10.f, 1.f);
    const Vector3 target = step.rotation * local * compressionShare * contactPoint.surfaceFriction;
    // The force is carried over between steps: smoothness 0 takes the new force at once, and 0.5
    // goes halfway each step. A wheel in the air does not update it, so landing blends on from the
    // last grounded value.
    frictionForce = math::Lerp(frictionForce, target, 1.f - frictionSmoothness);

    step.body.AddForceAtPosition(frictionForce, forceApplicationPoint, car.wheelForceMode);
    // Loose ground objects get the opposite force, so a wheel can push away what it drives on.
    if (Collider* col = contactPoint.col.get())
        if (auto groundBody = col->attachedRigidbody()) groundBody->AddForceAtPosition(-frictionForce, contactPoint.point, car.wheelForceMode);
}

// ---- per frame ----

void Wheel::Update() { look_.Update(*this); }

// ---- tire and attachment ----

void Wheel::Deflate() {
    // Setting the counter to zero is what starts the leak; FixedUpdate then lowers the pressure
    // and later pops the tire.
    airLeakTime = 0.f;
    WheelSounds::AirLeak(*this);
}

void Wheel::FixTire() {
    // Ends any leak and restores the pressure recorded at creation. The tire object reappears in
    // the next step of a connected wheel, when FixedUpdate sees the popped state change.
    popped = false;
    airLeakTime = -1.f;
    tirePressure = initialTirePressure;
}

void Wheel::Detach() {
    // Does nothing for a wheel already off, so its mass is taken from the car only once.
    if (!connected || !canDetach) return;
    connected = false;
    GameObject* loose = detachedWheel.get();
    GameObject* r = rim.get();
    if (loose) {
        // The loose copy takes over the rim's pose before it is activated, so it appears exactly
        // where the mounted wheel was.
        if (r) loose->transform().SetPositionAndRotation(r->transform().position(), r->transform().rotation());
        loose->SetActive(true);
        if (auto col = RefCast<Collider>(detachedCol)) col->SetMaterial(popped ? detachedRimMaterial : detachedTireMaterial);
        if (GameObject* lt = detachedTire.get()) lt->SetActive(!popped);
    }
    if (Rigidbody* body = rb.get()) {
        // The car loses the wheel's weight, 1200 with a wheel of 20 becoming 1180, and the lower
        // limit keeps the body's mass positive.
        body->SetMass(std::fmax(body->mass() - mass, 0.001f));
        if (Rigidbody* lb = detachedBody.get()) {
            // Using the velocity at the rim's position includes the car's rotation, so a wheel
            // torn off a spinning car flies away with the right motion.
            lb->SetVelocity(r ? body->GetPointVelocity(r->transform().position()) : body->velocity());
            lb->SetAngularVelocity(body->angularVelocity());
        }
    }
    if (r) r->SetActive(false);
    if (GameObject* c = sphereColTr.get()) c->SetActive(false);
}

void Wheel::Reattach() {
    // Undoes Detach and hands the mass back. The check matters because a second call would add the
    // wheel's mass again.
    if (connected) return;
    connected = true;
    if (GameObject* loose = detachedWheel.get()) loose->SetActive(false);
    if (Rigidbody* body = rb.get()) body->SetMass(body->mass() + mass);
    if (GameObject* r = rim.get()) r->SetActive(true);
    if (GameObject* c = sphereColTr.get()) c->SetActive(true);
}

void Wheel::OnDestroy() {
    // The loose copy was created without a parent, so it does not go away with the car and has to
    // be destroyed here.
    if (GameObject* loose = detachedWheel.get()) engine().Destroy(*loose);
}

} // namespace tv
