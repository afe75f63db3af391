#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace tv {

class DriveScript;
class MobileInput;
class VehicleParent;

/// Plays a drive script as the player: once per physics step it sets the scene's wish
/// collector, which the player's car relay hands to the car, so a script drives the
/// player's car in every driving scene through the same path as the keyboard, the touch
/// controls and the gamepad (tilt off, the race finish handing the car to its AI driver).
/// Created before the car, so the wishes of a step reach the car in that step. The air-control
/// wishes go to the player's car directly (the relay leaves them alone without tilt); when a
/// key frame starts, its "press" taps a legacy button for one frame and its "place" puts the
/// player's car at a pose and velocity.
class ScriptedDriver : public Component {
    TV_COMPONENT(ScriptedDriver, Component)
public:
    std::shared_ptr<const DriveScript> script;
    /// The wish collector the script sets; the first in the scene when missing.
    Ref<MobileInput> setter;

    static void Reflect(TypeBuilder<ScriptedDriver>& b);
    void Start() override;
    void FixedUpdate() override;

private:
    void StartKey(VehicleParent* car, int index);

    Ref<VehicleParent> car_;
    int lastKey_ = -1;
};

} // namespace tv
