/*
 * Keeps the driving wishes as plain fields, written by clamping setters or by gamepad handlers
 * that do nothing unless the control type preference is 1. Update finds the look pivot and the
 * chase camera, and notes the camera's damping before any look move changes it. The look controls
 * turn the pivot, change that damping for the swing, and start a sequence that puts the noted
 * value back after a short wait. Restart and pause keep no state here: they look up a scene object
 * and call a method on it by name.
 */
#include "controls/MobileInput.h"

#include "controls/PlayerControlls.h"
#include "controls/SmoothFollow.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Tags.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "shell/PrefKeys.h"

namespace tv {
namespace {

constexpr float kLookDamping = 8.f;       // heading damping while the stick looks around
constexpr float kLookBackDamping = 100.f; // swings within one frame
constexpr float kStickCentre = 0.2f;

/// Calls `method` on the first component of `object` that declares it. The restart and
/// pause components belong to the race code, so they are reached by name.
bool CallByName(GameObject* object, std::string_view method, const MethodArg& arg = {}) {
    // A failed scene lookup can be passed straight in; it gives false, like an object without the
    // method.
    if (!object) return false;
    // The first component declaring the method decides the result; later ones are not tried, even
    // if its call returns false.
    for (const auto& c : object->components())
        if (c->GetType().FindMethod(method)) return c->Call(method, arg);
    return false;
}

} // namespace

TV_DEFINE_COMPONENT(MobileInput)

MobileInput::MobileInput() = default;
// Defined here, where PlayerControlls is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
MobileInput::~MobileInput() = default;

void MobileInput::Reflect(TypeBuilder<MobileInput>& b) {
    b.Field("screenRot", &MobileInput::screenRot)
        .Field("accel", &MobileInput::accel)
        .Field("brake", &MobileInput::brake)
        .Field("steer", &MobileInput::steer)
        .Field("ebrake", &MobileInput::ebrake)
        .Field("boost", &MobileInput::boost)
        .Field("pitch", &MobileInput::pitch)
        .Field("yaw", &MobileInput::yaw)
        .Field("roll", &MobileInput::roll)
        .Field("cam", &MobileInput::cam)
        .Field("cameraLooksBack", &MobileInput::cameraLooksBack)
        .Field("smoothFollow", &MobileInput::smoothFollow)
        .Field("originalCameraRotationDamping", &MobileInput::originalCameraRotationDamping)
        .Method("SetAccel", &MobileInput::SetAccel)
        .Method("SetBrake", &MobileInput::SetBrake)
        .Method("SetSteer", &MobileInput::SetSteer)
        .Method("SetEbrake", &MobileInput::SetEbrake)
        .Method("SetBoost", &MobileInput::SetBoost)
        .Method("OnAcceleration", &MobileInput::OnAcceleration)
        .Method("OnBrake", &MobileInput::OnBrake)
        .Method("OnSteer", &MobileInput::OnSteer)
        .Method("OnNitro", &MobileInput::OnNitro)
        .Method("OnEbrake", &MobileInput::OnEbrake)
        .Method("OnCarRestart", &MobileInput::OnCarRestart)
        .Method("OnGamePause", &MobileInput::OnGamePause)
        .Method("OnCamera", &MobileInput::OnCamera)
        .Method("OnBackCamera", &MobileInput::OnBackCamera)
        .Method("RestartCar", &MobileInput::RestartCar)
        .Method("PauseOrResume", &MobileInput::PauseOrResume)
        .Sequence("MakeCameraSmoothAround", &MobileInput::MakeCameraSmoothAround)
        .Sequence("MakeCameraSmooth", &MobileInput::MakeCameraSmooth);
}

// ---- setters ----

void MobileInput::SetAccel(float f) { accel = math::Clamp01(f); }
void MobileInput::SetBrake(float f) { brake = math::Clamp01(f); }
void MobileInput::SetSteer(float f) { steer = math::Clamp(f, -1.f, 1.f); }
void MobileInput::SetEbrake(float f) { ebrake = math::Clamp01(f); }
void MobileInput::SetBoost(bool b) { boost = b; }
// Each axis is clamped on its own, so full pitch and full roll can be held together.
void MobileInput::SetAirControl(float pitchWish, float yawWish, float rollWish) {
    pitch = math::Clamp(pitchWish, -1.f, 1.f);
    yaw = math::Clamp(yawWish, -1.f, 1.f);
    roll = math::Clamp(rollWish, -1.f, 1.f);
}

// ---- lifecycle ----

void MobileInput::Start() {
    // The platform has no orientation lock of its own; the permissions are kept for it.
    autorotate = OrientationPermissions::For(screenRot);
    controls = std::make_unique<PlayerControlls>(&Input::Of(engine()));
}

void MobileInput::Update() {
    // The map starts disabled, and checking every frame also turns it back on if something else
    // disabled it.
    if (controls && !controls->Gameplay().enabled()) controls->Gameplay().Enable();
    if (!cam) cam = engine().FindWithTag(tags::kCameraPivot);
    if (!smoothFollow) {
        if (GameObject* mainCamera = engine().Find("Main Camera")) {
            smoothFollow = mainCamera->GetComponent<SmoothFollow>();
            // Read only when the camera is found. Look moves overwrite this same field, so a later
            // reading could take 8 or 100 for the value to restore.
            if (smoothFollow) originalCameraRotationDamping = smoothFollow->rotationDampingH;
        }
    }
}

// ---- gamepad ----

bool MobileInput::GamepadSelected() const {
    // Read from the preferences at every call, so a changed setting applies from the next gamepad
    // event.
    return engine().prefs().GetInt(prefkeys::kControlType, prefkeys::kControlTypeDefault) == 1;
}

void MobileInput::OnAcceleration(float value) {
    if (GamepadSelected()) accel = value;
}
void MobileInput::OnBrake(float value) {
    if (GamepadSelected()) brake = value;
}
void MobileInput::OnSteer(Vector2 value) {
    if (GamepadSelected()) steer = value.x;
}
// Strictly above half: 0.5 is still off, 0.51 is on.
void MobileInput::OnNitro(float value) {
    if (GamepadSelected()) boost = value > 0.5f;
}
// The analogue value becomes all or nothing: 0.6 stores 1, while 0.5 stores 0.
void MobileInput::OnEbrake(float value) {
    if (GamepadSelected()) ebrake = value > 0.5f ? 1.f : 0.f;
}
void MobileInput::OnCarRestart(float value) {
    if (GamepadSelected() && value >= InputAction::kPressPoint) RestartCar();
}
void MobileInput::OnGamePause(float value) {
    if (GamepadSelected() && value >= InputAction::kPressPoint) PauseOrResume();
}

void MobileInput::RestartCar() {
    if (!CallByName(engine().Find("RestartButton"), "restartTouchedd", MethodArg{false}))
        Log::debug("MobileInput: no restart control on \"RestartButton\" in this scene");
}

void MobileInput::PauseOrResume() {
    // The pause menu stops game time while it is open, so a stopped clock reads as paused.
    const bool paused = time().timeScale == 0.0;
    // Only a time scale of exactly 0 counts as paused; at 0.5 the game still gets pauseClick.
    if (!CallByName(engine().Find("Main Camera"), paused ? "resumeClick" : "pauseClick"))
        Log::debug("MobileInput: no pause menu on \"Main Camera\" in this scene");
}

// ---- look controls ----

void MobileInput::SetPivotYaw(float degrees) { cam->transform().SetLocalEulerAngles(Vector3(0.f, degrees, 0.f)); }

void MobileInput::SetDamping(float value) { smoothFollow->rotationDampingH = value; }

void MobileInput::OnCamera(Vector2 value) {
    // Looking back wins over the stick, which would otherwise replace the 180 degree yaw and the
    // fast damping while the button is held.
    if (!GamepadSelected() || cameraLooksBack) return;
    const float x = value.x;
    if (smoothFollow->rotationDampingH != kLookDamping) SetDamping(kLookDamping);
    // Full deflection looks straight back: x = 0.5 gives 90 degrees, x = -1 gives -180.
    SetPivotYaw(x * 180.f);
    // The yaw still follows the stick inside the centre band (x = 0.1 gives 18 degrees); only the
    // damping is handed back. The band includes -0.2 but not 0.2.
    if (x >= -kStickCentre && x < kStickCentre) StartSequence("MakeCameraSmoothAround");
    else SetDamping(kLookDamping);
}

void MobileInput::OnBackCamera(float value) {
    if (!GamepadSelected()) return;
    // Any value below the press point counts as a release, so this one handler both starts and
    // ends the look back.
    LookBack(value >= InputAction::kPressPoint);
}

void MobileInput::LookBack(bool held) {
    if (!smoothFollow || !cam) return;
    if (held) {
        SetDamping(kLookBackDamping);
        cameraLooksBack = true;
        SetPivotYaw(180.f);
    } else {
        // The damping is still at its look-back value here, so the view swings forward as fast as
        // it swung back; the sequence started below then restores it.
        SetPivotYaw(0.f);
        cameraLooksBack = false;
        StartSequence("MakeCameraSmooth");
    }
}

// The wait keeps the look damping for 0.18 s after the stick reaches the centre, giving the view
// time to turn back before the normal damping returns.
Sequence MobileInput::MakeCameraSmoothAround() {
    co_await WaitSeconds{0.18};
    SetDamping(originalCameraRotationDamping);
}

Sequence MobileInput::MakeCameraSmooth() {
    co_await WaitSeconds{0.01};
    SetDamping(originalCameraRotationDamping);
}

} // namespace tv
