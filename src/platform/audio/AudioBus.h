#pragma once

#include <array>
#include <string_view>

namespace tv {

/// The master bus the back-end mixes through: a level per group of sounds and the
/// player's master volume. Sources pick their group by AudioSource::outputMixerGroup; a
/// name the bus does not know (or none) plays at the "Effects" level, so a new sound is
/// never louder than the mix was balanced for.
///
/// The levels leave headroom: eight cars at full revs around the listener sum well below
/// full scale, and the limiter after the bus catches what still gets through.
class AudioBus {
public:
    static constexpr std::string_view kEngines = "Engines";
    static constexpr std::string_view kTyres = "Tyres";
    static constexpr std::string_view kEffects = "Effects";
    static constexpr std::string_view kUi = "UI";
    static constexpr std::string_view kMusic = "Music";

    /// The player's master volume, 0..1 (the "MasterVolume" preference).
    float masterVolume = 1.f;

    /// Sets a group's level, linear gain 0..1 (clamped; a value that is not finite is
    /// ignored). False for a group the bus does not have.
    bool SetLevel(std::string_view group, float level);
    /// The group's level alone, 0..1; unknown names read as "Effects".
    float Level(std::string_view group) const;
    /// What a source of `group` is multiplied by: its level × the master volume, 0..1.
    float Gain(std::string_view group) const;

private:
    struct Group {
        std::string_view name;
        float level;
    };
    const Group& Find(std::string_view group) const;

    // Balanced by ear and by the recordings: engines carry the mix, the squeal sits under
    // them, effects (nitro, warning, explosion, gears) cut through.
    std::array<Group, 5> groups_{{{kEngines, 0.45f}, {kTyres, 0.32f}, {kEffects, 0.50f}, {kUi, 0.50f},
                                  {kMusic, 0.35f}}};
};

} // namespace tv
