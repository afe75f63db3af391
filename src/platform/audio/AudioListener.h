#pragma once

#include "platform/core/Component.h"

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

    /// `volume` clamped to 0..1.
    float effectiveVolume() const;
};

} // namespace tv
