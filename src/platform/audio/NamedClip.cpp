/*
 * Turns a clip name into a clip by asking the engine's bank, and logs when none is found.
 */
#include "platform/audio/NamedClip.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipBank.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace tv {

void NamedClip::Resolve(const Engine& engine, std::string_view owner) {
    // A clip that already bears the name is kept, so repeated calls skip the lookup.
    if (name.empty() || (clip && clip->name == name)) return;
    const AudioClipBank* bank = engine.GetModule<AudioClipBank>();
    clip = bank ? bank->Find(name) : nullptr;
    if (!clip) Log::error(std::string(owner) + ": no clip named '" + name + "' in the AudioClipBank");
}

} // namespace tv
