/*
 * Keeps clips in a list with one entry per name, searched linearly.
 */
#include "platform/audio/AudioClipBank.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace tv {

void AudioClipBank::Add(std::shared_ptr<AudioClip> clip) {
    if (!clip) {
        Log::error("AudioClipBank.Add: null clip");
        return;
    }
    for (auto& c : clips_) {
        if (c->name == clip->name) {
            // Replaces the entry in place; whoever still holds the old shared pointer keeps the
            // old clip.
            c = std::move(clip);
            return;
        }
    }
    clips_.push_back(std::move(clip));
}

std::shared_ptr<AudioClip> AudioClipBank::Find(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name == name) return c;
    return nullptr;
}

} // namespace tv
