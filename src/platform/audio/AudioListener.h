#pragma once

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

/// The ears of the scene (usually on the main camera). Sources read its pause flag; the
/// back-end applies its volume to everything it plays. One per scene.
class AudioListener : public Component {
    TV_COMPONENT(AudioListener, Component)
public:
    static void Reflect(TypeBuilder<AudioListener>& b);

    /// Master volume, 0..1 (values outside are clamped by effectiveVolume()).
    float volume = 1.f;
    /// Pauses every source that does not set ignoreListenerPause (menus on a paused race).
    bool paused = false;
    /// Where the ears sit, in the listener object's local space, metres. A chase camera
    /// hears from just behind the car it follows (a few metres along its view), so the
    /// player's own car is the nearest thing heard, not a rival passing the lens.
    Vector3 earOffset{0.f};

    /// The ears' position in the world.
    Vector3 earPosition() const;

    /// `volume` clamped to 0..1.
    float effectiveVolume() const;
};

} // namespace tv
