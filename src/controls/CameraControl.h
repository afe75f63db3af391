#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Camera;
class Rigidbody;
class VehicleParent;

/// A chase camera that orbits a vehicle in the vehicle's own frame: it banks with the
/// ground under the car, leans into turns, pulls back with speed and keeps clear of
/// obstacles between car and camera. Moves in physics steps.
class CameraControl : public Component {
    TV_COMPONENT(CameraControl, Component)
public:
    static void Reflect(TypeBuilder<CameraControl>& b);

    /// Own camera (found at start).
    Ref<Camera> cam;
    /// The target's control state (found by Initialize).
    Ref<VehicleParent> vp;
    /// The followed vehicle's root object.
    Ref<GameObject> target;
    /// The target's body (found by Initialize).
    Ref<Rigidbody> targetBody;
    /// Camera height above the look frame, metres; raised by the car's cameraHeightChange.
    float height = 0.f;
    /// Distance behind the target, metres; raised by the car's cameraDistanceChange.
    float distance = 0.f;
    /// Look input in the vehicle frame, -1..1 each: x sideways, y forwards.
    float xInput = 0.f;
    float yInput = 0.f;
    /// Smoothed look direction in the look frame (starts at zero).
    Vector3 lookDir{0.f};
    /// Smoothed yaw rate of the vehicle, rad/s.
    float smoothYRot = 0.f;
    /// Carrier of the look frame, the "Camera Looker" object (created when missing).
    Ref<GameObject> lookObj;
    /// Smoothed axes of the look frame (unit vectors).
    Vector3 forwardLook{0.f, 0.f, 1.f};
    Vector3 upLook{0.f, 1.f, 0.f};
    /// Axes the look frame is pulled towards (unit vectors).
    Vector3 targetForward{0.f, 0.f, 1.f};
    Vector3 targetUp{0.f, 1.f, 0.f};
    /// Keep the camera level with the world instead of following the ground.
    bool stayFlat = false;
    /// Layers of the ground ray and the obstacle test (bit mask).
    std::uint32_t castMask = kDefaultRaycastLayers;

    /// Takes the target's parts and camera offsets; call again after changing `target`.
    void Initialize();
    /// Stores the look input.
    void SetInput(float x, float y);

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    bool ownsLookObj_ = false;
};

} // namespace tv
