#pragma once

#include <string>
#include <vector>

#include "content/ContentOptions.h"
#include "platform/core/Ref.h"

namespace tv {

class Engine;
class GameObject;
class MobileInput;

/// The player's side of a driving scene, shared by every scene with a car to drive: the
/// wish collector with keyboard, gamepad routing and the command line's drive script, the
/// on-screen pedals and steering pads (hidden while a gamepad is chosen), the nitro control
/// and the restart control carrying the respawn controller.
class DriverControls {
public:
    /// Creates the "MobileInput" object and the event system, and puts the touch controls
    /// on `canvas`; with a drive script in `options`, the script plays the player. Call it
    /// before the player's car is created. Returns the wish collector the controls feed.
    static MobileInput& Build(Engine& engine, GameObject& canvas, const ContentOptions& options);
    /// The restart control "RestartButton" on `canvas`, with the respawn controller over
    /// `resetPoints` (in track order).
    static void RestartControl(Engine& engine, GameObject& canvas, MobileInput& setter,
                               std::vector<Ref<GameObject>> resetPoints);
    /// The nitro control, in the nitro panel the race screen shows once nitro may be used.
    static void NitroControl(Engine& engine, GameObject& panel, MobileInput& setter);
    /// The car the player drives: the command line's choice, else the "PlayerCar" preference.
    static std::string ChosenCar(Engine& engine, const ContentOptions& options);
    /// True while the touch pads are shown (any control type but the gamepad).
    static bool TouchPads(Engine& engine);
};

} // namespace tv
