/*
 * Holds the car up on one wheel and passes drive between the transmission side and that wheel.
 * Start finds the car's body and root, works out which side the wheel is on and builds the hard
 * collider. Each FixedUpdate refreshes the axes, camber and spring direction, turns the wheel's
 * contact distance into compression, lets ApplySuspensionForce push the body, and then updates the
 * collider and the drive link. That order matters, because the force uses the axes and compression
 * of the same step. Update converts steering amounts to degrees once a frame.
 */
#include "vehicle/Suspension.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/DriveForce.h"
#include "vehicle/F.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/SuspensionPart.h"
#include "vehicle/SuspensionPropertyToggle.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {

TV_DEFINE_COMPONENT(Suspension)

void Suspension::Reflect(TypeBuilder<Suspension>& b) {
    b.Field("rb", &Suspension::rb)
        .Field("vp", &Suspension::vp)
        .Field("flippedSide", &Suspension::flippedSide)
        .Field("flippedSideFactor", &Suspension::flippedSideFactor)
        .Field("initialRotation", &Suspension::initialRotation)
        .Field("wheel", &Suspension::wheel)
        .Field("compressCol", &Suspension::compressCol)
        .Field("generateHardCollider", &Suspension::generateHardCollider)
        .Field("hardColliderRadiusFactor", &Suspension::hardColliderRadiusFactor)
        .Field("hardColliderRadiusFactorPrev", &Suspension::hardColliderRadiusFactorPrev)
        .Field("setHardColliderRadiusFactor", &Suspension::setHardColliderRadiusFactor)
        .Field("compressTr", &Suspension::compressTr)
        .Field("brakeForce", &Suspension::brakeForce, 0.0, 100.0)
        .Field("ebrakeForce", &Suspension::ebrakeForce, 0.0, 100.0)
        .Field("steerRangeMin", &Suspension::steerRangeMin, -90.0, 90.0)
        .Field("steerRangeMax", &Suspension::steerRangeMax, -90.0, 90.0)
        .Field("steerFactor", &Suspension::steerFactor)
        .Field("steerAngle", &Suspension::steerAngle)
        .Field("steerAngleVisual", &Suspension::steerAngleVisual)
        .Field("steerDegrees", &Suspension::steerDegrees)
        .Field("steerDegreesVisual", &Suspension::steerDegreesVisual)
        .Field("ackermannFactor", &Suspension::ackermannFactor)
        .Field("camberCurve", &Suspension::camberCurve)
        .Field("camberOffset", &Suspension::camberOffset)
        .Field("camberAngle", &Suspension::camberAngle)
        .Field("solidAxleCamber", &Suspension::solidAxleCamber)
        .Field("oppositeWheel", &Suspension::oppositeWheel)
        .Field("sideAngle", &Suspension::sideAngle)
        .Field("casterAngle", &Suspension::casterAngle)
        .Field("toeAngle", &Suspension::toeAngle)
        .Field("pivotOffset", &Suspension::pivotOffset)
        .Field("movingParts", &Suspension::movingParts)
        .Field("suspensionDistance", &Suspension::suspensionDistance)
        .Field("compression", &Suspension::compression)
        .Field("targetCompression", &Suspension::targetCompression)
        .Field("penetration", &Suspension::penetration)
        .Field("springForce", &Suspension::springForce, 0.0, 1000.0)
        .Field("springForceCurve", &Suspension::springForceCurve)
        .Field("springExponent", &Suspension::springExponent)
        .Field("springDampening", &Suspension::springDampening)
        .Field("extendSpeed", &Suspension::extendSpeed)
        .Field("applyHardContactForce", &Suspension::applyHardContactForce)
        .Field("hardContactForce", &Suspension::hardContactForce)
        .Field("hardContactSensitivity", &Suspension::hardContactSensitivity)
        .Field("applyForceAtGroundContact", &Suspension::applyForceAtGroundContact)
        .Field("leaningForce", &Suspension::leaningForce)
        .Field("maxCompressPoint", &Suspension::maxCompressPoint)
        .Field("springDirection", &Suspension::springDirection)
        .Field("upDir", &Suspension::upDir)
        .Field("forwardDir", &Suspension::forwardDir)
        .Field("targetDrive", &Suspension::targetDrive)
        .Field("properties", &Suspension::properties)
        .Field("steerEnabled", &Suspension::steerEnabled)
        .Field("steerInverted", &Suspension::steerInverted)
        .Field("driveEnabled", &Suspension::driveEnabled)
        .Field("driveInverted", &Suspension::driveInverted)
        .Field("ebrakeEnabled", &Suspension::ebrakeEnabled)
        .Field("skidSteerBrake", &Suspension::skidSteerBrake)
        .Field("damagePivot", &Suspension::damagePivot)
        .Field("detachedCompression", &Suspension::detachedCompression)
        .Field("jamForce", &Suspension::jamForce)
        .Field("jammed", &Suspension::jammed)
        .Method("UpdateProperties", &Suspension::UpdateProperties);
}

float Suspension::EffectiveRadius() const {
    const Wheel& w = *wheel;
    // Pressure blends between rim and tyre: with a rim of 0.2, a tyre of 0.3 and pressure 0.5 the
    // radius is 0.25. A popped tyre counts as the bare rim.
    return w.popped ? w.rimRadius : w.rimRadius + (w.tireRadius - w.rimRadius) * math::Clamp01(w.tirePressure);
}

void Suspension::Start() {
    tr = &transform();
    rb = F::GetTopmostParentComponent<Rigidbody>(*tr);
    vp = F::GetTopmostParentComponent<VehicleParent>(*tr);
    targetDrive = GetComponent<DriveForce>();
    const std::string where = "Suspension '" + gameObject().name + "'";
    if (!rb || !vp) Log::error(where + ": not below a car root with a Rigidbody and a VehicleParent");
    if (!targetDrive) Log::error(where + ": no DriveForce on the suspension object");
    if (!wheel) Log::error(where + ": no wheel assigned");

    const Vector3 rootRight = vp ? vp->transform().right() : tr->root().right();
    // The z axis points outward, so on the left side it runs against the car's right axis and the
    // dot product is negative. The factor then mirrors the caster for that side.
    flippedSide = math::Dot(tr->forward(), rootRight) < 0.f;
    flippedSideFactor = flippedSide ? -1.f : 1.f;
    initialRotation = tr->localRotation();

    // Must come before the collider is built, whose rotation uses camberAngle.
    GetCamber();

    if (generateHardCollider && wheel) {
        GameObject& obj = engine().CreateGameObject("Compress Collider", tr);
        obj.SetLayer(GlobalControl::ignoreWheelCastLayer(engine()));
        obj.transform().SetLocalPosition(kVectorZero);
        obj.transform().SetLocalEulerAngles(Vector3(camberAngle, 0.f, -casterAngle * flippedSideFactor));
        CapsuleCollider& cap = obj.AddComponent<CapsuleCollider>();
        // Direction 1 stands the capsule upright with the wheel's diameter as its length.
        // FixedUpdate may lay it along the axle later.
        cap.SetDirection(1);
        cap.SetRadius(wheel->rimWidth * hardColliderRadiusFactor);
        cap.SetHeight(2.f * EffectiveRadius());
        cap.SetMaterial(GlobalControl::frictionlessMatStatic(engine()));
        compressCol = &cap;
        compressTr = &obj;
        hardColliderRadiusFactorPrev = hardColliderRadiusFactor;
        setHardColliderRadiusFactor = hardColliderRadiusFactor;
    }

    // Keeps the range from being inverted: a minimum of 30 with a maximum of 10 becomes 30 to 30.
    steerRangeMax = std::fmax(steerRangeMin, steerRangeMax);

    properties = GetComponent<SuspensionPropertyToggle>();
    // The toggles overwrite the switch values loaded with the component.
    if (properties) UpdateProperties();
}

void Suspension::GetCamber() {
    const Wheel* w = wheel.get();
    const Suspension* opposite = solidAxleCamber ? oppositeWheel.get() : nullptr;
    if (opposite && w && w->connected) {
        const GameObject* rimA = w->rim.get();
        const Wheel* ow = opposite->wheel.get();
        const GameObject* rimB = ow ? ow->rim.get() : nullptr;
        if (rimA && rimB && tr) {
            // A solid axle tilts both wheels together, so camber comes from the line between the
            // two rims, seen in this suspension's own axes.
            const Vector3 d = math::Normalized(rimB->transform().position() - rimA->transform().position());
            const Vector3 l = tr->InverseTransformDirection(d);
            // An opposite rim straight inward is (0, 0, -1), which gives -90 + 90 = 0 degrees. One
            // slightly higher, (0, 0.1, -0.995), gives about 5.7. The offset is added on top.
            camberAngle = camberOffset + std::atan2(l.z, l.y) * math::kRad2Deg + 90.f;
        }
        // Also left here when a rim is missing, and camberAngle then keeps its last value.
        return;
    }
    // With the wheel on, camber follows its travel; with the wheel off or unset, it is read at
    // targetCompression.
    const float x = w && w->connected ? w->travelDist : targetCompression;
    camberAngle = camberCurve.Evaluate(x) + camberOffset;
}

void Suspension::GetSpringVectors(const Quaternion& rotation) {
    maxCompressPoint = tr->position();
    const float sc = CasterSine();
    const float ss = SideSine();
    // Without caster or side tilt this is (0, -1, 0), straight down. A caster of 30 degrees on the
    // unflipped side gives (-0.5, -0.5, 0), which is then scaled to length one.
    const Vector3 local(-flippedSideFactor * sc, std::fmax(std::fabs(flippedSideFactor * sc), std::fabs(ss)) - 1.f, -ss);
    springDirection = math::Normalized(rotation * local);
}

void Suspension::FixedUpdate() {
    Wheel& w = *wheel;
    // One read of the world rotation for the axes and the spring; nothing in this step of
    // the suspension writes a transform before the last use.
    const Quaternion rotation = tr->rotation();
    upDir = rotation * kVectorUp;
    forwardDir = rotation * kVectorForward;
    // Set before GetCamber, which reads it when the wheel is off.
    targetCompression = 1.f;

    GetCamber();
    GetSpringVectors(rotation);

    if (w.connected) {
        // A contact 0.05 m away on 0.2 m of travel gives 0.25. A negative distance is clamped to
        // 0, and a suspension without travel counts as fully compressed, which also avoids
        // dividing by zero.
        const float ratio = suspensionDistance > 0.f ? math::Clamp01(w.contactPoint.distance / suspensionDistance) : 0.f;
        compression = suspensionDistance > 0.f ? std::fmin(targetCompression, ratio) : 0.f;
        // Keeps the part that the clamp above drops: a distance of -0.03 gives -0.03, a positive
        // one gives 0.
        penetration = std::fmin(w.contactPoint.distance, 0.f);
    } else {
        compression = detachedCompression;
        penetration = 0.f;
    }

    if (targetCompression > 0.f) ApplySuspensionForce(w);

    if (generateHardCollider) {
        if (CapsuleCollider* cap = compressCol.get();
            cap && (hardColliderRadiusFactor != hardColliderRadiusFactorPrev || w.updatedSize || w.updatedPopped)) {
            // The larger size becomes the capsule's length, so at a factor of 1 the height is at
            // least twice the radius. A rim width of 0.3 with a wheel radius of 0.35 stands
            // upright, 0.7 high.
            if (w.rimWidth > w.actualRadius) {
                cap->SetDirection(2);
                cap->SetRadius(hardColliderRadiusFactor * w.actualRadius);
                cap->SetHeight(2.f * w.rimWidth);
            } else {
                cap->SetDirection(1);
                cap->SetRadius(hardColliderRadiusFactor * w.rimWidth);
                cap->SetHeight(2.f * w.actualRadius);
            }
            hardColliderRadiusFactorPrev = hardColliderRadiusFactor;
        }
    }

    DriveForce& drive = *targetDrive;
    if (w.connected) {
        if (DriveForce* wheelDrive = w.targetDrive.get()) {
            drive.active = driveEnabled;
            // Wheel speed travels up to this link, then SetDrive hands the link's state down to
            // the wheel.
            drive.feedbackRPM = wheelDrive->feedbackRPM;
            wheelDrive->SetDrive(drive);
        }
    } else {
        // With no wheel to report a speed, the link feeds back its own rpm.
        drive.feedbackRPM = drive.rpm;
    }
}

void Suspension::ApplySuspensionForce(Wheel& w) {
    if (!w.grounded || !w.connected) return;
    VehicleParent& car = *vp;
    Rigidbody& body = *rb;
    const Quaternion normRotation = car.norm->transform().rotation();
    // maxCompressPoint is this transform's position, read this step.
    const float v = (glm::inverse(normRotation) * body.GetPointVelocity(maxCompressPoint)).z;
    const Vector3 groundNormal = normRotation * kVectorForward;
    const Vector3 at = applyForceAtGroundContact ? w.contactPoint.point : w.transform().position();

    if (suspensionDistance > 0.f && targetCompression > 0.f) {
        Vector3 dir = groundNormal;
        // The fifth power makes the lean fall off quickly: with a dot product of 1 the push
        // follows the ground normal fully, at 0.8 only about a third of the way from the
        // suspension's up axis.
        if (leaningForce)
            dir = math::Lerp(upDir, groundNormal,
                             std::fmin(std::fabs(std::pow(math::Dot(groundNormal, car.upDir), 5.f)), 1.f));
        // The curve is read from 0 at full extension to 1 at full compression, so a compression of
        // 0.25 reads it at 0.75.
        const float curve = springForceCurve.Evaluate(1.f - compression);
        // pow(x, 1) is x; the common linear spring needs no pow.
        const float exponent = std::fmax(springExponent, 1.f);
        // The power is taken of the absolute value and the sign put back, since pow of a negative
        // number with a fractional exponent is NaN. A curve value of -0.5 with exponent 2 gives
        // -0.25.
        const float shaped = std::copysign(exponent == 1.f ? std::fabs(curve) : std::pow(std::fabs(curve), exponent), curve);
        // With a shaped value of 0.75 and dampening 0.5, sinking at 0.4 m/s gives 0.95 and rising
        // at 0.4 gives 0.55. Speeds past 1 m/s damp no harder, and m can go below zero, which
        // pulls the body down.
        const float m = shaped - (1.f - targetCompression) - springDampening * math::Clamp(v, -1.f, 1.f);
        const Vector3 force = dir * springForce * m;
        body.AddForceAtPosition(force, at, car.suspensionForceMode);
        // Ground that has a rigidbody gets the opposite force, at the contact point even when the
        // car is pushed at the wheel centre.
        if (Collider* col = w.contactPoint.col.get())
            if (auto groundBody = col->attachedRigidbody())
                groundBody->AddForceAtPosition(-force, w.contactPoint.point, car.suspensionForceMode);
    }

    // Bottomed out, and no hard collider to stop the body. The exact comparison works because the
    // clamp yields exactly 0.
    if (compression == 0.f && !compressCol && applyHardContactForce) {
        const float ftf = TimeMaster::fixedTimeFactor(engine());
        // Only sinking counts, as a rising v is clamped to 0. With v = -3, sensitivity 2, a time
        // factor of 1 and penetration -0.05, s is -2.05; at a force of 50 that is a push of 102.5
        // along the normal.
        const float s = math::Clamp(v, -hardContactSensitivity * ftf, 0.f) + penetration;
        body.AddForceAtPosition(-(groundNormal * s) * hardContactForce * math::Clamp01(ftf), at, car.suspensionForceMode);
    }
}

void Suspension::Update() {
    if (!tr) return;
    GetCamber();
    // Each limit is drawn in by 20 degrees: a range of -40 to 40 gives 10 degrees at 0.5 and -10
    // at -0.5. The limits must lie beyond 20 on their side for the sign to follow the input.
    steerDegrees = std::fabs(steerAngle) * (steerAngle > 0.f ? steerRangeMax - 20.f : steerRangeMin + 20.f);
    steerDegreesVisual =
        std::fabs(steerAngleVisual) * (steerAngleVisual > 0.f ? steerRangeMax - 20.f : steerRangeMin + 20.f);
}

void Suspension::UpdateProperties() {
    const SuspensionPropertyToggle* p = properties.get();
    if (!p) return;
    // Entries apply in list order, so the last of two for the same property wins, and a switch
    // without an entry keeps its value.
    for (const SuspensionToggledProperty& prop : p->properties) {
        switch (prop.property) {
        case SuspensionToggledProperty::Properties::steerEnable: steerEnabled = prop.toggled; break;
        case SuspensionToggledProperty::Properties::steerInvert: steerInverted = prop.toggled; break;
        case SuspensionToggledProperty::Properties::driveEnable: driveEnabled = prop.toggled; break;
        case SuspensionToggledProperty::Properties::driveInvert: driveInverted = prop.toggled; break;
        case SuspensionToggledProperty::Properties::ebrakeEnable: ebrakeEnabled = prop.toggled; break;
        case SuspensionToggledProperty::Properties::skidSteerBrake: skidSteerBrake = prop.toggled; break;
        default: break;
        }
    }
}

} // namespace tv
