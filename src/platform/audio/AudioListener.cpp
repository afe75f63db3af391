/*
 * Works out where the scene is heard from and how loud, using the reflected fields and the
 * object's transform.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Transform.h"

namespace tv {

TV_DEFINE_COMPONENT(AudioListener)

void AudioListener::Reflect(TypeBuilder<AudioListener>& b) {
    b.Field("volume", &AudioListener::volume)
        .Field("paused", &AudioListener::paused)
        .Field("earOffset", &AudioListener::earOffset);
}

// The offset is local, so the ears follow the object as it moves and turns.
Vector3 AudioListener::earPosition() const { return transform().TransformPoint(earOffset); }

float AudioListener::effectiveVolume() const { return std::clamp(volume, 0.f, 1.f); }

} // namespace tv
