#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "menus/MenuCameraControl.h"

namespace tv {

class Rigidbody;

/// A touch-driven orbit camera around a pivot: one finger drags the view around and up or
/// down, two fingers pinch to zoom, and four hold-to-move buttons slide the pivot. Used in
/// the garage menus and, switched on in place of the chase camera, in photo mode. The
/// pivot is the object "CamMenu" on the car-choosing screen and "Cam" everywhere else.
/// Switched off, it hands the pivot back as it found it (relative to the pivot's parent),
/// so a chase camera following the same pivot behind the car takes over where it left.
class MenuCamera : public Component, public MenuCameraControl {
    TV_COMPONENT(MenuCamera, Component)
public:
    static void Reflect(TypeBuilder<MenuCamera>& b);

    /// Orbit pivot; found by name when missing.
    Ref<GameObject> target;
    /// Second camera object placed by the screen-format operations (scene data).
    Ref<GameObject> originalCamera;
    /// Pivot to camera, metres; pinch and mouse wheel keep it within 4..8 (the first frame turns 5 into 7).
    float distance = 5.f;
    /// Drag gains (degrees per pixel, scaled as described at the drag).
    float xSpeed = 120.f;
    float ySpeed = 120.f;
    /// Pitch limits, degrees.
    float yMinLimit = -20.f;
    float yMaxLimit = 80.f;
    /// Own body, if any; its rotation is frozen.
    Ref<Rigidbody> rigidbody;
    /// Orbit yaw, degrees (unbounded); 150 at start.
    float x = 0.f;
    /// Orbit pitch, degrees, yMinLimit..yMaxLimit; the camera's own pitch at start.
    float y = 0.f;
    /// Orbit rotation of the current frame.
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    /// Rotation blend gain (per second, times 10000).
    float speed = 3.f;
    /// The pivot's saved world pose.
    Vector3 originalPos{0.f};
    Quaternion originalRot{1.f, 0.f, 0.f, 0.f};
    /// Hold-to-move buttons currently pressed.
    bool goLeft = false;
    bool goTop = false;
    bool goDown = false;
    bool goRight = false;
    /// The pivot's parent object.
    Ref<GameObject> parentCam;
    /// Pivot to parent, metres; refreshed every frame outside car choosing.
    float distansBetweenCar = 0.f;
    /// This is the car-choosing screen's camera (scene data).
    bool isCarChoosing = false;
    /// The menu's car picker (its Freeze is called each frame while car choosing).
    Ref<Component> carMenu;

    /// angle wrapped once into -360..360, then clamped to min..max.
    static float ClampAngle(float angle, float min, float max);
    /// Puts the pivot back to its saved pose.
    void refreshCam();
    /// Saves the pivot's current world pose.
    void savePosRot();
    void goLeftV(bool go);
    void goTopV(bool go);
    void goRightV(bool go);
    void goDownV(bool go);
    /// Wide screens (width / height of at least 2, integer quotient) get their own framing.
    void setCameraSettings();
    /// The framing used when the menu comes back from the settings page.
    void setCameraFromSettings() override;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void FindPivot();
    void ReadTouches();
    void MovePivot();
    void LogPivot() const;
    void BorrowPivot();

    // The pivot's pose in its parent when this camera took it over: the chase camera in
    // photo mode follows the same pivot, so it gets it back as it was.
    Vector3 borrowedAt_{0.f};
    Quaternion borrowedTurn_{1.f, 0.f, 0.f, 0.f};
    bool borrowed_ = false;
};

} // namespace tv
