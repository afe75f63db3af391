#include "vehicle/FlipControl.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(FlipControl)

void FlipControl::Reflect(TypeBuilder<FlipControl>& b) {
    b.Field("disableDuringCrash", &FlipControl::disableDuringCrash)
        .Field("flipPower", &FlipControl::flipPower)
        .Field("freeSpinFlip", &FlipControl::freeSpinFlip)
        .Field("stopFlip", &FlipControl::stopFlip)
        .Field("rotationCorrection", &FlipControl::rotationCorrection)
        .Field("groundCheckDistance", &FlipControl::groundCheckDistance)
        .Field("groundSteepnessLimit", &FlipControl::groundSteepnessLimit)
        .Field("diveFactor", &FlipControl::diveFactor)
        .Field("distanceToGround", &FlipControl::distanceToGround);
}

void FlipControl::Start() {
    vp_ = GetComponent<VehicleParent>();
    rb_ = GetComponent<Rigidbody>();
    hits_.reserve(16);
}

bool FlipControl::Cast(const Vector3& direction, float length, std::uint32_t mask, RaycastHit& hit) {
    if (math::SqrMagnitude(direction) <= 0.f) return false;  // a zero direction casts nothing
    const int n = Physics::RaycastAll(PhysicsWorld::Of(engine()), transform().position(), direction, hits_, length, mask,
                                      rb_.get());
    if (n <= 0) return false;
    hit = hits_.front();
    return true;
}

void FlipControl::FixedUpdate() {
    if (!vp_ || !rb_) return;
    VehicleParent& car = *vp_;
    if (car.groundedWheels != 0 || (disableDuringCrash && car.crashing)) return;
    const Vector3 up = GlobalControl::worldUpDir(engine());
    velDir = math::LookRotation(up, rb_->velocity());

    RaycastHit hit;
    if (Cast(Vector3(0.f, -1.f, 0.f), kDownRayLength, kDefaultRaycastLayers, hit))
        distanceToGround = static_cast<int>(hit.distance);  // truncated; a miss keeps the last one
    if (distanceToGround < 20) return;

    Vector3 torque(0.f);
    if (flipPower != Vector3(0.f)) torque += SpinControl();
    if (stopFlip) torque += SpinDamping();
    if (rotationCorrection != Vector3(0.f)) torque += SelfLevelling();
    if (torque != Vector3(0.f)) rb_->AddRelativeTorque(torque, ForceMode::Acceleration);
    if (diveFactor > 0.f) {
        const Vector3 left = velDir * Vector3(-1.f, 0.f, 0.f);
        rb_->AddTorque(left * (math::Clamp01(car.velMag * 0.01f) * math::Clamp01(car.upDot) * diveFactor),
                       ForceMode::Acceleration);
    }
}

Vector3 FlipControl::SpinControl() const {
    const VehicleParent& car = *vp_;
    const Vector3 in(car.pitchInput, car.yawInput, car.rollInput);
    const Vector3 w = car.localAngularVel;
    const Vector3 p = flipPower;
    if (freeSpinFlip) return in * p;
    Vector3 out(0.f);
    for (int a = 0; a < 3; ++a) {
        // A fast spin against the input is braked first, then the spin follows the input.
        if (in[a] != 0.f && std::fabs(w[a]) > 1.f && math::Sign3(in[a] * math::Sign3(p[a])) != math::Sign3(w[a]))
            out[a] = -w[a] * std::fabs(p[a]);
        else
            out[a] = in[a] * p[a] - w[a] * (1.f - std::fabs(in[a])) * std::fabs(p[a]);
    }
    return out;
}

Vector3 FlipControl::SpinDamping() const {
    const VehicleParent& car = *vp_;
    const Vector3 in(car.pitchInput, car.yawInput, car.rollInput);
    const Vector3 w = car.localAngularVel;
    Vector3 out(0.f);
    for (int a = 0; a < 3; ++a) {
        if (in[a] * flipPower[a] != 0.f) continue;
        float b = 0.f;
        if (a != 1)
            b = math::Clamp01(car.upDot);
        else if (car.sqrVelMag > 5.f)
            b = math::Clamp01(math::Dot(car.forwardDir, velDir * Vector3(0.f, 1.f, 0.f)));
        else
            continue;
        const float e = math::Clamp(10.f - std::fabs(w[a]), 2.f, 10.f);
        out[a] = -w[a] * 10.f * std::pow(b, e);
    }
    return out;
}

Vector3 FlipControl::SelfLevelling() {
    const VehicleParent& car = *vp_;
    const Vector3 up = GlobalControl::worldUpDir(engine());
    float f = car.forwardDot, r = car.rightDot, u = car.upDot;
    RaycastHit hit;
    if (groundCheckDistance > 0.f &&
        Cast(math::Normalized(rb_->velocity() - up), groundCheckDistance, GlobalControl::groundMaskStatic(engine()), hit) &&
        math::Dot(hit.normal, up) >= groundSteepnessLimit) {
        f = math::Dot(car.forwardDir, hit.normal);
        r = math::Dot(car.rightDir, hit.normal);
        u = math::Dot(car.upDir, hit.normal);
    }
    const float q = u * u;
    const Vector3 in(car.pitchInput, car.yawInput, car.rollInput);
    const Vector3 lav = car.localAngularVel;
    const Vector3 rc = rotationCorrection;
    Vector3 out(0.f);
    if (in.x * flipPower.x == 0.f) out.x = f * (1.f - std::fabs(r)) * rc.x - 10.f * q * lav.x;
    if (in.y * flipPower.y == 0.f && car.sqrVelMag > 10.f)
        out.y = std::fabs(u) * math::Dot(car.forwardDir, velDir * Vector3(1.f, 0.f, 0.f)) * rc.y - 10.f * q * lav.y;
    if (in.z * flipPower.z == 0.f) out.z = -10.f * q * lav.z - r * (1.f - std::fabs(f)) * rc.z;
    return out;
}

} // namespace tv
