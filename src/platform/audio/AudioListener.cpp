/*
 * Exposes a scene-wide volume and pause flag; the volume is clamped when read, so the stored field
 * keeps the raw value.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(AudioListener)

void AudioListener::Reflect(TypeBuilder<AudioListener>& b) {
    b.Field("volume", &AudioListener::volume).Field("paused", &AudioListener::paused);
}

float AudioListener::effectiveVolume() const { return std::clamp(volume, 0.f, 1.f); }

} // namespace tv
