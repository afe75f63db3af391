#pragma once

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace tv {

class MobileInput;
class SmoothFollow;
class VehicleParent;

/// The proving ground as `torvane` starts it, headless: the player's car, the wish
/// collector with its gamepad routing and keyboard, the touch controls (pointers routed to
/// the event system) and the chase camera. Frames are 1/60 s; each opens an input frame
/// that the test feeds.
struct DriveScene {
    /// `controlType` is stored as the "ControlType" preference before the scene loads.
    explicit DriveScene(int controlType, std::string car = "TrophyTruck");

    /// One frame: opens the input frame, runs `feed`, then the engine frame.
    void Frame(const std::function<void(Input&)>& feed = {});
    /// Frames until `seconds` of game time have passed since the scene loaded.
    void RunUntil(double seconds, const std::function<void(Input&)>& feedEachFrame = {});
    /// Screen centre of a touch control under "Canvas/TouchControls".
    Vector2 ControlCentre(const std::string& name) const;

    Engine engine;
    Input& input = Input::Of(engine);
    GameObject* car = nullptr;
    Ref<VehicleParent> vp;
    Ref<MobileInput> wish;
    Ref<SmoothFollow> follow;
    GameObject* camera = nullptr;
};

} // namespace tv
