#pragma once

#include <memory>

#include "controls/ScreenRotation.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

class PlayerControlls;
class SmoothFollow;

/// The player's driving wishes for the scene's car. The on-screen controls and the keyboard
/// call the setters; a gamepad reaches the "On" + action handlers through the scene's
/// per-player input component, but only while the preference "ControlType" is 1. It also
/// carries the look controls of the chase camera and the gamepad's restart and pause.
class MobileInput : public Component {
    TV_COMPONENT(MobileInput, Component)
public:
    static void Reflect(TypeBuilder<MobileInput>& b);

    /// Orientation the scene asks for at start.
    ScreenRotation screenRot = ScreenRotation::LandscapeLeft;
    /// The gamepad action map, created at start and kept enabled.
    std::unique_ptr<PlayerControlls> controls;
    /// Throttle wish, 0..1.
    float accel = 0.f;
    /// Brake wish, 0..1.
    float brake = 0.f;
    /// Steering wish, -1 (left)..1 (right).
    float steer = 0.f;
    /// Handbrake wish, 0..1.
    float ebrake = 0.f;
    /// Nitro wish.
    bool boost = false;
    /// Air-control wishes from the keyboard, -1..1: pitch (+ nose down), yaw (+ right),
    /// roll (+ left). 0 leaves the car's air control to other drivers (a drive script).
    float pitch = 0.f;
    float yaw = 0.f;
    float roll = 0.f;
    /// Look pivot: the object tagged "CamPlayer" (found every frame while missing).
    Ref<GameObject> cam;
    /// The look-back button is held.
    bool cameraLooksBack = false;
    /// The chase camera on "Main Camera" (found every frame while missing).
    Ref<SmoothFollow> smoothFollow;
    /// The chase camera's heading damping as found, per second; restored after look moves.
    float originalCameraRotationDamping = 0.f;

    /// Orientations the device may turn to, set at start from screenRot.
    OrientationPermissions autorotate;

    MobileInput();
    ~MobileInput() override;

    // On-screen controls and keyboard (clamped).
    void SetAccel(float f);
    void SetBrake(float f);
    void SetSteer(float f);
    void SetEbrake(float f);
    void SetBoost(bool b);
    void SetAirControl(float pitchWish, float yawWish, float rollWish);

    // Gamepad handlers (only while "ControlType" is 1; values stored unclamped).
    void OnAcceleration(float value);
    void OnBrake(float value);
    void OnSteer(Vector2 value);
    void OnNitro(float value);
    void OnEbrake(float value);
    void OnCarRestart(float value);
    void OnGamePause(float value);
    // Look controls.
    void OnCamera(Vector2 value);
    void OnBackCamera(float value);

    /// Turns the chase camera to look behind the car while `held`, and back after (the
    /// gamepad's look-back, and the keyboard's).
    void LookBack(bool held);
    /// Calls restartTouchedd(false) on the "RestartButton" object's restart component.
    void RestartCar();
    /// Pauses, or resumes while paused, through the pause component on "Main Camera".
    void PauseOrResume();

    void Start() override;
    void Update() override;

private:
    bool GamepadSelected() const;
    Sequence MakeCameraSmoothAround();
    Sequence MakeCameraSmooth();
    void SetPivotYaw(float degrees);
    void SetDamping(float value);
};

} // namespace tv
