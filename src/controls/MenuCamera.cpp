/*
 * Orbits the menu camera round a pivot object by touch or mouse wheel and slides that pivot while
 * direction buttons are held. LateUpdate drives it all: it finds the pivot if there is none, reads
 * the input into yaw x, pitch y and distance, places the camera from these and then moves the
 * pivot. The pivot is shared with other users, so its local pose is recorded on taking it and put
 * back in OnDisable. A separate world pose, kept by savePosRot, is where the pivot returns when it
 * is slid too far.
 */
#include "controls/MenuCamera.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/EventSystem.h"

namespace tv {
namespace {

constexpr float kStartYaw = 150.f;
constexpr float kButtonStep = 0.022f;  // metres per frame
constexpr float kWheelStep = 0.5f;    // metres per wheel notch
// Both limits are compared with the straight distance between pivot and parent, not with the way
// along one axis.
constexpr float kSideLimit = 20.f;     // metres from the pivot's parent
constexpr float kDownLimit = 2.5f;

/// The car picker belongs to the menu code; it is found by its type name.
Component* FindByTypeName(const Engine& engine, std::string_view typeName) {
    // Objects about to be destroyed or inactive in the hierarchy are passed over. The result is a
    // plain pointer into the object's component list, owned by that object, and null when there is
    // no match.
    for (const auto& go : engine.objects()) {
        if (go->destroyRequested() || !go->activeInHierarchy()) continue;
        for (const auto& c : go->components())
            if (c->GetType().name() == typeName) return c.get();
    }
    return nullptr;
}

} // namespace

TV_DEFINE_COMPONENT(MenuCamera)

void MenuCamera::Reflect(TypeBuilder<MenuCamera>& b) {
    b.Field("target", &MenuCamera::target)
        .Field("originalCamera", &MenuCamera::originalCamera)
        .Field("distance", &MenuCamera::distance)
        .Field("xSpeed", &MenuCamera::xSpeed)
        .Field("ySpeed", &MenuCamera::ySpeed)
        .Field("yMinLimit", &MenuCamera::yMinLimit)
        .Field("yMaxLimit", &MenuCamera::yMaxLimit)
        .Field("rigidbody", &MenuCamera::rigidbody)
        .Field("x", &MenuCamera::x)
        .Field("y", &MenuCamera::y)
        .Field("rotation", &MenuCamera::rotation)
        .Field("speed", &MenuCamera::speed)
        .Field("originalPos", &MenuCamera::originalPos)
        .Field("originalRot", &MenuCamera::originalRot)
        .Field("goLeft", &MenuCamera::goLeft)
        .Field("goTop", &MenuCamera::goTop)
        .Field("goDown", &MenuCamera::goDown)
        .Field("goRight", &MenuCamera::goRight)
        .Field("parentCam", &MenuCamera::parentCam)
        .Field("distansBetweenCar", &MenuCamera::distansBetweenCar)
        .Field("isCarChoosing", &MenuCamera::isCarChoosing)
        .Field("carMenu", &MenuCamera::carMenu)
        .Method("refreshCam", &MenuCamera::refreshCam)
        .Method("savePosRot", &MenuCamera::savePosRot)
        .Method("goLeftV", &MenuCamera::goLeftV)
        .Method("goTopV", &MenuCamera::goTopV)
        .Method("goRightV", &MenuCamera::goRightV)
        .Method("goDownV", &MenuCamera::goDownV)
        .Method("setCameraSettings", &MenuCamera::setCameraSettings)
        .Method("setCameraFromSettings", &MenuCamera::setCameraFromSettings);
}

float MenuCamera::ClampAngle(float angle, float min, float max) {
    // Takes off or adds one turn at most, and only beyond a full turn: with limits of -20 and 80,
    // 365 becomes 5, while 350 is not read as -10 but clamped to 80.
    if (angle < -360.f) angle += 360.f;
    if (angle > 360.f) angle -= 360.f;
    return math::Clamp(angle, min, max);
}

void MenuCamera::refreshCam() {
    target->transform().SetPositionAndRotation(originalPos, originalRot);
}

void MenuCamera::savePosRot() {
    originalPos = target->transform().position();
    originalRot = target->transform().rotation();
}

void MenuCamera::LogPivot() const {
    if (const GameObject* t = target.get()) {
        const Vector3 p = t->transform().position();
        char line[96];
        std::snprintf(line, sizeof line, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
        Log::debug(line);
    }
}

// The flag stays set until a call with false, and MovePivot acts on it every frame in between; a
// button therefore has to report its release as well as its press.
void MenuCamera::goLeftV(bool go) {
    goLeft = go;
    LogPivot();
}
void MenuCamera::goTopV(bool go) {
    goTop = go;
    LogPivot();
}
void MenuCamera::goRightV(bool go) {
    goRight = go;
    LogPivot();
}
void MenuCamera::goDownV(bool go) {
    goDown = go;
    LogPivot();
}

void MenuCamera::setCameraSettings() {
    const Input& input = Input::Of(engine());
    // Only screens at least twice as wide as high get the wide layout: 2400 x 1080 passes, 1920 x
    // 1080 returns here. The height test comes first to keep a zero out of the division.
    if (input.screenHeight() <= 0 || input.screenWidth() / input.screenHeight() < 2) return;
    originalCamera->transform().SetLocalPosition(Vector3(-2.f, 0.27f, 0.97f));
    transform().SetLocalPosition(Vector3(148.9f, 64.5f, 138.9f));
    transform().SetLocalRotation(math::Euler(2.f, 122.f, 0.f));
}

void MenuCamera::setCameraFromSettings() {
    // Undoes only the sideways shift of originalCamera, from -2 to -1; its other two coordinates
    // are the same in both layouts.
    originalCamera->transform().SetLocalPosition(Vector3(-1.f, 0.27f, 0.97f));
}

void MenuCamera::Start() {
    // Yaw starts at a fixed value and pitch from the pose set in the scene. Rotation is frozen on
    // the body, if there is one, so that physics does not turn the camera against the orbit.
    x = kStartYaw;
    y = transform().eulerAngles().x;
    rigidbody = GetComponent<Rigidbody>();
    if (Rigidbody* body = rigidbody.get()) body->SetConstraints(RigidbodyConstraints::FreezeRotation);
}

void MenuCamera::OnEnable() {
    // With no target yet there is nothing to record; FindPivot does both steps later, from the
    // first LateUpdate.
    if (!target) return;
    savePosRot();
    BorrowPivot();
}

void MenuCamera::OnDisable() {
    // The orbit turns the pivot towards itself every frame and the hold buttons slide it;
    // the next user of the pivot (the chase camera behind the car) must not inherit that.
    GameObject* pivot = target.get();
    // Without a recorded pose there is nothing to give back. Clearing the flag keeps a second
    // disable from writing an old pose over what the pivot's next user has done.
    if (!borrowed_ || !pivot) return;
    borrowed_ = false;
    pivot->transform().SetLocalPositionAndRotation(borrowedAt_, borrowedTurn_);
}

void MenuCamera::BorrowPivot() {
    const Transform& pivot = target->transform();
    // Kept in local space, so the pivot goes back to its place under its parent even if the parent
    // has moved meanwhile. This has to run before LateUpdate first turns the pivot.
    borrowedAt_ = pivot.localPosition();
    borrowedTurn_ = pivot.localRotation();
    borrowed_ = true;
}

void MenuCamera::FindPivot() {
    GameObject* pivot = engine().Find(isCarChoosing ? "CamMenu" : "Cam");
    target = pivot;
    savePosRot();  // a missing pivot ends the frame here, as the menu scenes always have one
    BorrowPivot();
    // A pivot at the scene root leaves parentCam null, and LateUpdate then does not refresh
    // distansBetweenCar.
    Transform* parent = pivot->transform().parent();
    parentCam = parent ? &parent->gameObject() : nullptr;
    carMenu = FindByTypeName(engine(), "CarMenu");
}

void MenuCamera::ReadTouches() {
    const Input& input = Input::Of(engine());
    // The desktop's pinch: a notch away from the user comes closer, within the pinch's range.
    if (input.mouseWheel() != 0.f && !isCarChoosing)
        distance = math::Clamp(distance - input.mouseWheel() * kWheelStep, 4.f, 8.f);
    if (input.touchCount() == 1) {
        const Ref<EventSystem> events = engine().FindObjectOfType<EventSystem>();
        const Touch& touch = input.GetTouch(0);
        // A finger on a UI element does not turn the orbit, so pressing a menu button leaves the
        // view still.
        if (events && events->IsPointerOverUI(touch.position)) {
            Log::debug("UI");
            return;
        }
        // The yaw step grows with the distance: the same swipe turns twice as far at 8 m as at 4
        // m. Pitch does not depend on distance and is clamped, while yaw runs on freely.
        x += touch.deltaPosition.x * xSpeed * distance * 0.005f;
        y = ClampAngle(y - touch.deltaPosition.y * ySpeed * 0.0125f, yMinLimit, yMaxLimit);
    } else if (input.touchCount() == 2 && !isCarChoosing) {
        const Touch& a = input.GetTouch(0);
        const Touch& b = input.GetTouch(1);
        // Taking off each finger's movement gives last frame's gap, so no pinch state has to be
        // stored. Fingers going from 100 to 200 pixels apart bring the camera 1.5 m closer, within
        // 4 to 8 m.
        const Vector2 prevA = a.position - a.deltaPosition;
        const Vector2 prevB = b.position - b.deltaPosition;
        const float before = glm::length(prevA - prevB);
        const float now = glm::length(a.position - b.position);
        distance = math::Clamp(distance + (before - now) * 0.015f, 4.f, 8.f);
    }
}

void MenuCamera::MovePivot() {
    Transform& pivot = target->transform();
    struct Move {
        bool held;
        Vector3 step;
        float limit;
    };
    const Move moves[] = {
        {goLeft, {kButtonStep, 0.f, 0.f}, kSideLimit},
        {goRight, {-kButtonStep, 0.f, 0.f}, kSideLimit},
        {goTop, {0.f, kButtonStep, 0.f}, kSideLimit},
        {goDown, {0.f, -kButtonStep, 0.f}, kDownLimit},
    };
    // Each held button is handled by itself, so two can move the pivot diagonally. The steps are
    // per frame, not per second: 0.022 m is about 1.3 m/s at 60 frames per second.
    for (const Move& m : moves) {
        if (!m.held) continue;
        // The distance is the one measured earlier in LateUpdate, before this frame's steps. Going
        // down at 2.4 m still moves; at 2.5 m or more the pivot jumps back to its saved pose
        // instead of stopping at the edge.
        if (distansBetweenCar < m.limit) pivot.Translate(m.step);
        else refreshCam();
    }
}

void MenuCamera::LateUpdate() {
    // The frame that finds the pivot does nothing else; orbiting starts with the next one.
    if (!target) {
        FindPivot();
        return;
    }
    Transform& pivot = target->transform();
    Transform& self = transform();
    if (isCarChoosing) {
        carMenu->Call("Freeze");
    } else {
        // The pivot is turned towards the camera's position from the last frame, as the camera is
        // placed further down. The distance taken here is what MovePivot checks against its
        // limits.
        pivot.LookAt(self.position());
        if (const GameObject* parent = parentCam.get())
            distansBetweenCar = math::Distance(pivot.position(), parent->transform().position());
    }

    ReadTouches();

    // The factor is far above 1 at any frame rate, so the view takes the orbit at once.
    const float blend = static_cast<float>(time().deltaTime) * 10000.f * speed;
    rotation = math::Slerp(self.localRotation(), math::Euler(y, x, 0.f), blend);
    self.SetRotation(rotation);
    // The camera sits straight behind the pivot in the orbit's frame: with yaw and pitch 0 and a
    // distance of 7 it is at the pivot plus (0, 0, -7).
    self.SetPosition(pivot.position() + rotation * Vector3(0.f, 0.f, -distance));
    if (distance == 5.f) {
        rotation = math::Slerp(self.localRotation(), math::Euler(y, kStartYaw, 0.f), blend);
        self.SetRotation(rotation);
        distance = 7.f;
    }

    // Runs after the camera is placed, so a slide of the pivot reaches the camera one frame later.
    MovePivot();
}

} // namespace tv
