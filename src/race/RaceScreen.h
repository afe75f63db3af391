#pragma once

namespace tv {

class Engine;
class GameObject;

/// Builds the race screen around a scene's race UI canvas: the HUD (speed, gear, rev gauge,
/// steering mode), the radial nitro gauge and the two nitro panels, the pause button, the
/// pause menu and the photo-mode UI; and puts the pause controller and the (idle) orbit
/// camera on the main camera. Layout in reference pixels of a 1920 x 1080 screen.
class RaceScreen {
public:
    /// Returns the nitro panel shown once the nitro may be used; the scene puts its nitro
    /// control into it. `car` may be null (the HUD then shows nothing).
    static GameObject& Build(Engine& engine, GameObject& canvasGame, GameObject& camera, GameObject* car);
};

} // namespace tv
