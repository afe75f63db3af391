#pragma once

#include "platform/core/Component.h"

namespace tv {

class Input;
class MobileInput;

/// Desktop keyboard driving: arrows or WASD, space handbrake, shift nitro, R respawn,
/// C looks back, Esc pause; in the air I/K pitch the nose down/up, J/L yaw left/right and
/// U/O roll left/right. It feeds the same MobileInput setters the on-screen controls
/// use, and only when a key goes down or up (or while the steering ramps), so a held
/// on-screen pedal is not overridden every frame. Steering keys ramp the wish towards full
/// lock and back instead of jumping, as a key has no in-between.
/// (F5, the legacy "Restart" button, reloads the scene through the scene's global settings.)
class KeyboardControls : public Component {
    TV_COMPONENT(KeyboardControls, Component)
public:
    static void Reflect(TypeBuilder<KeyboardControls>& b);

    /// Receiver of the wishes; the first MobileInput in the scene when missing.
    Ref<MobileInput> setter;
    /// Time from centre to full lock (and back) on the steering keys, game seconds, >= 0
    /// (0 jumps at once).
    float steerRampSeconds = 0.2f;
    /// The keyboard's steering wish as ramped so far, -1..1.
    float keySteer = 0.f;

    void Start() override;
    void Update() override;

private:
    void RampSteer(const Input& in, MobileInput& wish);

    const Input* input_ = nullptr;
    bool steering_ = false;  // the ramp is under way or a steering key is held
};

} // namespace tv
