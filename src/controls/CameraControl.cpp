/*
 * Follows a target from behind by way of a helper object that carries a smoothed look frame.
 * Initialize takes the target's parts and creates the helper; each physics step then picks the
 * axes the frame should have, eases the frame towards them, places the helper at the target and
 * derives the camera's position and rotation from it. The smoothed values persist between steps,
 * so the order within a step matters: the helper must be posed before directions and points are
 * transformed through it.
 */
#include "controls/CameraControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(CameraControl)

void CameraControl::Reflect(TypeBuilder<CameraControl>& b) {
    b.Field("cam", &CameraControl::cam)
        .Field("vp", &CameraControl::vp)
        .Field("target", &CameraControl::target)
        .Field("targetBody", &CameraControl::targetBody)
        .Field("height", &CameraControl::height)
        .Field("distance", &CameraControl::distance)
        .Field("xInput", &CameraControl::xInput)
        .Field("yInput", &CameraControl::yInput)
        .Field("lookDir", &CameraControl::lookDir)
        .Field("smoothYRot", &CameraControl::smoothYRot)
        .Field("lookObj", &CameraControl::lookObj)
        .Field("forwardLook", &CameraControl::forwardLook)
        .Field("upLook", &CameraControl::upLook)
        .Field("targetForward", &CameraControl::targetForward)
        .Field("targetUp", &CameraControl::targetUp)
        .Field("stayFlat", &CameraControl::stayFlat)
        .Field("castMask", &CameraControl::castMask)
        .Method("Initialize", &CameraControl::Initialize);
}

void CameraControl::SetInput(float x, float y) {
    xInput = x;
    yInput = y;
}

void CameraControl::Start() {
    cam = GetComponent<Camera>();
    Initialize();
}

void CameraControl::Initialize() {
    // A helper assigned from outside is used as it is; only one created here is marked as owned,
    // and OnDestroy removes only that one.
    if (!lookObj) {
        lookObj = &engine().CreateGameObject("Camera Looker");
        ownsLookObj_ = true;
    }
    if (GameObject* t = target.get()) {
        vp = t->GetComponent<VehicleParent>();
        if (VehicleParent* v = vp.get()) {
            distance += v->cameraDistanceChange;
            height += v->cameraHeightChange;
        }
        forwardLook = t->transform().forward();
        upLook = t->transform().up();
        targetBody = t->GetComponent<Rigidbody>();
    }
    // Audio listener velocity follows the body in physics steps already: this camera moves
    // only there, so Doppler shifts need no extra setting.
}

void CameraControl::FixedUpdate() {
    GameObject* t = target.get();
    const Rigidbody* body = targetBody.get();
    if (!t || !body || !t->activeSelf()) return;
    const VehicleParent& car = *vp;
    const Transform& norm = car.norm->transform();
    // Rates are tuned for 0.01 s steps; scale them so they hold per second at any step.
    float F = TimeMaster::inverseFixedTimeFactor(engine());
    // When the factor is not positive, the ratio of the step to 0.01 s stands in: a 0.02 s step
    // gives F = 2, so a blend of 0.05 becomes 0.1.
    if (F <= 0.f) F = static_cast<float>(time().fixedDeltaTime / 0.01);

    // With no wheel on the ground the last heading is kept, so a car tumbling in the air does not
    // swing the view round. The norm object's up axis serves as the heading and its forward axis
    // as the up direction.
    if (car.groundedWheels > 0) {
        targetForward = norm.up();
        if (stayFlat) targetForward.y = 0.f;
    }
    targetUp = stayFlat ? GlobalControl::worldUpDir(engine()) : norm.forward();

    // No input means looking straight ahead; this also keeps a zero vector out of Normalized.
    const Vector3 wantedLook = (xInput == 0.f && yInput == 0.f) ? kVectorForward
                                                                : math::Normalized(Vector3(xInput, 0.f, yInput));
    lookDir = math::Slerp(lookDir, wantedLook, 0.1f * F);
    smoothYRot = math::Lerp(smoothYRot, body->angularVelocity().y, math::Clamp01(0.02f * F));

    const Vector3 targetPosition = t->transform().position();
    RaycastHit hit;
    Vector3 up = targetUp;
    // The ground's normal counts only within 60 degrees of targetUp (dot above 0.5), so a steep
    // face under the car cannot tip the camera over.
    if (Physics::Raycast(engine(), targetPosition, -targetUp, hit, 1.f, castMask) && !stayFlat)
        up = math::Dot(hit.normal, targetUp) > 0.5f ? hit.normal : targetUp;
    upLook = math::Lerp(upLook, up, math::Clamp01(0.05f * F));
    forwardLook = math::Lerp(forwardLook, targetForward, math::Clamp01(0.05f * F));

    Transform& look = lookObj->transform();
    look.SetPositionAndRotation(targetPosition, math::LookRotation(forwardLook, upLook));

    // The look direction shifts against the yaw rate. At 0.5 rad/s about (0.048, 0, 0.088) is
    // taken from (0, 0, 1), which turns the view some 3 degrees; at zero yaw rate nothing is
    // taken.
    const float s = smoothYRot;
    const Vector3 actualDir =
        math::Normalized(lookDir - Vector3(std::sin(s), 0.f, std::cos(s)) * std::abs(s) * 0.2f);
    const Vector3 forwardDir = look.TransformDirection(actualDir);
    // 5 % of the speed in metres: 1 m at 20 m/s, and the full 2 m from 40 m/s on.
    const float pullBack = std::min(math::Magnitude(body->velocity()) * 0.05f, 2.f);
    const Vector3 wanted =
        look.TransformPoint(-actualDir * distance - actualDir * pullBack + Vector3(0.f, height, 0.f));

    Transform& self = transform();
    if (Physics::Linecast(engine(), targetPosition, wanted, hit, castMask)) {
        // The camera stops short of the obstacle by the near clip distance plus 0.1 m, 0.4 m with
        // the fallback, so that the near plane does not cut into the surface.
        const float nearClip = cam ? cam->nearClipPlane : 0.3f;
        self.SetPosition(hit.point + math::Normalized(targetPosition - wanted) * (nearClip + 0.1f));
    } else {
        self.SetPosition(wanted);
    }
    self.SetRotation(math::LookRotation(forwardDir, look.up()));
}

void CameraControl::OnDestroy() {
    if (ownsLookObj_)
        if (GameObject* g = lookObj.get()) engine().Destroy(*g);
}

} // namespace tv
