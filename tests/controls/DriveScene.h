#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace tv {

class DriveScript;
class MobileInput;
class SmoothFollow;
class VehicleParent;

/// A driving scene as `torvane` starts it, headless: the player's car, the wish collector
/// with its gamepad routing and keyboard, the touch controls (pointers routed to the event
/// system) and the chase camera. Frames are 1/60 s; each opens an input frame that the test
/// feeds.
struct DriveScene {
    struct Setup {
        /// Stored as the "ControlType" preference before the scene loads.
        int controlType = 0;
        std::string car = "TrophyTruck";
        /// Scene name: "ProvingGround", "FreeRide" or "GAME".
        std::string scene = "ProvingGround";
        /// The command line's drive script; null = none.
        std::shared_ptr<const DriveScript> drive;
    };
    explicit DriveScene(int controlType, std::string car = "TrophyTruck");
    explicit DriveScene(Setup setup);

    /// One frame: opens the input frame, runs `feed`, then the engine frame.
    void Frame(const std::function<void(Input&)>& feed = {});
    /// Frames until `seconds` of game time have passed since the scene loaded.
    void RunUntil(double seconds, const std::function<void(Input&)>& feedEachFrame = {});
    /// Screen centre of a UI object by path ("Canvas/TouchControls/SteerRight"); a name
    /// without a slash is a touch control under "Canvas/TouchControls".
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
