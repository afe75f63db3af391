#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tv {

class AudioClip;
class Engine;

/// A clip that data names ("boostStart": "nitro_start") and that its owner looks up in the
/// engine's AudioClipBank when it starts, so a template copy built where no sounds are
/// loaded still carries the name. Code may also set `clip` directly and leave `name` empty.
struct NamedClip {
    /// Name in the AudioClipBank; empty when the clip was set in code or there is none.
    std::string name;
    /// The clip to play; null until resolved (or when the bank has no such clip).
    std::shared_ptr<AudioClip> clip;

    /// Finds `name` in the engine's AudioClipBank. A name the bank lacks is reported with
    /// `owner` (the component and object) and leaves no clip; an empty name keeps `clip`.
    void Resolve(const Engine& engine, std::string_view owner);
    explicit operator bool() const { return static_cast<bool>(clip); }
};

} // namespace tv
