#pragma once

#include <memory>

namespace tv {

class AudioClip;
class AudioClipBank;

/// Makes the game's sounds in code, so the game needs no recorded audio. Every clip is
/// mono 44100 Hz with samples in -1..1 and comes out the same on every run. The looping
/// clips (engine, squeal, hiss) end where they start, so a looping source has no click.
class ClipSynth {
public:
    /// Names under which AddAll registers the clips.
    static constexpr const char* kEngine = "engine";
    static constexpr const char* kTireSqueal = "tire_squeal";
    static constexpr const char* kNitroHiss = "nitro_hiss";
    static constexpr const char* kImpact = "impact";
    static constexpr const char* kBeepCountdown = "beep_countdown";
    static constexpr const char* kBeepGo = "beep_go";
    static constexpr const char* kUiClick = "ui_click";

    /// Sample rate of every synthesized clip, Hz.
    static constexpr int kFrequency = 44100;

    /// A looping engine note at `baseHz` (idle revs; > 0, default 55 Hz): the source's
    /// pitch follows the revs. One second long, a whole number of cycles.
    static std::shared_ptr<AudioClip> EngineTone(float baseHz = 55.f);
    /// A looping tyre squeal: a wavering high note over rough noise, 1 s.
    static std::shared_ptr<AudioClip> TireSqueal();
    /// A looping nitro hiss: bright noise, 1 s.
    static std::shared_ptr<AudioClip> NitroHiss();
    /// A one-shot crash: a low thump under a burst of noise that dies away, 0.5 s.
    static std::shared_ptr<AudioClip> Impact();
    /// A plain beep of `hz` (> 0) lasting `seconds` (> 0) with soft edges (countdown).
    static std::shared_ptr<AudioClip> Beep(float hz, float seconds);
    /// A short tick for UI buttons, 0.06 s.
    static std::shared_ptr<AudioClip> UiClick();

    /// Adds all of the clips above to `bank` under the k* names (countdown beep 880 Hz
    /// for 0.15 s, "go" beep 1760 Hz for 0.5 s).
    static void AddAll(AudioClipBank& bank);
};

} // namespace tv
