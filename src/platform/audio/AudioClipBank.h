#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/EngineModule.h"

namespace tv {

class AudioClip;

/// The game's clips by name, so data files and copied objects can name the clip an
/// AudioSource plays. The game adds its synthesized and loaded clips at start-up and
/// installs the bank with Engine::AddModule.
class AudioClipBank : public EngineModule {
public:
    /// Adds or replaces the clip of that name; a null clip is reported and ignored.
    void Add(std::shared_ptr<AudioClip> clip);
    /// Null when there is none of that name.
    std::shared_ptr<AudioClip> Find(std::string_view name) const;
    const std::vector<std::shared_ptr<AudioClip>>& clips() const { return clips_; }

private:
    std::vector<std::shared_ptr<AudioClip>> clips_;
};

} // namespace tv
