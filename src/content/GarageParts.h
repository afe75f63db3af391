#pragma once

#include <string>

#include "platform/core/MathTypes.h"

namespace tv {

class CarColorScrollList;
class Engine;
class GameObject;
class MenuCamera;

/// What the garage (menu scene) and the car-choosing scene share: the stand the car sits
/// on, the orbit pivot above it, list row templates and the paint lists.
class GarageParts {
public:
    /// Where the car is put down, metres (it settles onto the stand).
    static constexpr Vector3 kCarSpot{0.f, 1.2f, 0.f};

    /// Floor, turntable, lights and "SpawnPointCar"; the orbit pivot `pivotName` above the
    /// stand, under "CarStand". Returns the spawn point.
    static GameObject& Stand(Engine& e, const std::string& pivotName);
    /// The scene's main camera with the orbit camera (the car-choosing one when asked) and the
    /// offset child its screen-format operations move.
    static MenuCamera& Camera(Engine& e, bool carChoosing);
    /// An inactive row template under `parent`: background, caption, picture, button and
    /// the advert badge, wired into its ItemDetails.
    static GameObject& RowTemplate(Engine& e, GameObject& parent, const Vector2& size, int fontSize);
    /// A paint list with one row per variant, captioned by the variants' names ("Paint 0", ...);
    /// rows under "<name>/SpawnPoint".
    static CarColorScrollList& PaintList(Engine& e, GameObject& parent, const std::string& name,
                                         const Vector2& anchor, const Vector2& position);
    /// The texts every car writes its start countdown into, on `canvas` and invisible: the
    /// garage car counts down like any car, but the garage shows no race start.
    static void QuietCountdown(Engine& e, GameObject& canvas);
    /// Row size of the car and paint lists, reference pixels.
    static constexpr Vector2 kRowSize{560.f, 220.f};
};

} // namespace tv
