/*
 * Hands both audio component classes to the caller's registry, so data that names them can be
 * loaded.
 */
#include "platform/audio/RegisterAudioTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"

namespace tv {

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Register<AudioSource>();
    registry.Register<AudioListener>();
}

} // namespace tv
