/*
 * Gives each sound group a level and multiplies it by the player's master volume, clamping both to
 * 0..1.
 */
#include "platform/audio/AudioBus.h"

#include <algorithm>
#include <cmath>

namespace tv {

const AudioBus::Group& AudioBus::Find(std::string_view group) const {
    for (const Group& g : groups_)
        if (g.name == group) return g;
    // The index relies on the order of groups_ in the header; moving entries there changes this
    // fallback.
    return groups_[2];  // Effects
}

bool AudioBus::SetLevel(std::string_view group, float level) {
    for (Group& g : groups_) {
        if (g.name != group) continue;
        if (std::isfinite(level)) g.level = std::clamp(level, 0.f, 1.f);
        return true;
    }
    return false;
}

float AudioBus::Level(std::string_view group) const { return Find(group).level; }

float AudioBus::Gain(std::string_view group) const {
    // masterVolume is a public field, so it is checked on every read; a non-finite value counts as
    // 1.
    const float master = std::isfinite(masterVolume) ? std::clamp(masterVolume, 0.f, 1.f) : 1.f;
    return Find(group).level * master;
}

} // namespace tv
