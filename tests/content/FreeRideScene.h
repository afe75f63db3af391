#pragma once

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace tv {

class Rigidbody;
class VehicleParent;

/// Free ride in the city as `torvane --scene FreeRide` starts it, headless, at 1/60 s
/// frames; each frame opens an input frame that the test may feed.
struct FreeRideScene {
    FreeRideScene();

    void Frame(const std::function<void(Input&)>& feed = {});
    /// Frames until the game clock reads `seconds`, each fed by `feed`.
    void RunUntil(double seconds, const std::function<void(Input&)>& feed = {});
    /// Puts the player's car at `position` facing `heading` degrees (0 = +Z, 90 = +X), turned
    /// `pitch` degrees about its right axis (negative = nose up), the way a respawn does:
    /// held for 0.1 s, then let go.
    void PutCar(const Vector3& position, float heading, float pitch = 0.f);

    Engine engine;
    Input& input = Input::Of(engine);
    GameObject* car = nullptr;
    Ref<Rigidbody> body;
    Ref<VehicleParent> vp;
};

} // namespace tv
