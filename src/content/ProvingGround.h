#pragma once

#include "content/ContentOptions.h"

namespace tv {

class Engine;

/// Free drive on the test track: a large flat road walled in all round, a mud patch (surface
/// row 1), a grass field (row 2), a ramp, a bumpy strip, a "Pop Tire" strip, reset points
/// every 100 m down the road, the race screen (countdown texts, HUD, nitro gauge and panels,
/// restart and pause controls, pause menu, photo mode) and the player's car on a spawn facing
/// +Z. The player drives it with the on-screen controls (landscape), the keyboard, or a
/// gamepad while "ControlType" is 1; the chase camera "Main Camera" follows the look pivot
/// "CamPlayer" on the car. With a drive script the script alone drives the car.
class ProvingGround {
public:
    static constexpr const char* kSceneName = "ProvingGround";
    static void Build(Engine& engine, const ContentOptions& options);
};

} // namespace tv
