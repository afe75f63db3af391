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
    static constexpr const char* kRimScrape = "rim_scrape";
    static constexpr const char* kTireRim = "tire_rim";
    static constexpr const char* kNitroHiss = "nitro_hiss";
    static constexpr const char* kImpact = "impact";
    static constexpr const char* kBeepCountdown = "beep_countdown";
    static constexpr const char* kBeepGo = "beep_go";
    static constexpr const char* kUiClick = "ui_click";
    static constexpr const char* kNitroStart = "nitro_start";
    static constexpr const char* kNitroEnd = "nitro_end";
    static constexpr const char* kOverheatWarning = "overheat_warning";
    static constexpr const char* kExplosion = "explosion";
    static constexpr const char* kGearUp = "gear_up";
    static constexpr const char* kGearDown = "gear_down";

    /// Sample rate of every synthesized clip, Hz.
    static constexpr int kFrequency = 44100;

    /// A looping engine note at `baseHz` (idle revs; > 0, default 55 Hz): the source's
    /// pitch follows the revs. One second long, a whole number of cycles.
    static std::shared_ptr<AudioClip> EngineTone(float baseHz = 55.f);
    /// A looping tyre squeal: a wavering high note over rough noise, 1 s.
    static std::shared_ptr<AudioClip> TireSqueal();
    /// A looping bare-rim scrape: metal grinding on the road, a harsh low buzz under gritty noise, 1 s.
    static std::shared_ptr<AudioClip> RimScrape();
    /// A looping squeal over a rim scrape (some tyres flat, some not), 1 s.
    static std::shared_ptr<AudioClip> TireRim();
    /// A looping nitro hiss: bright noise, 1 s.
    static std::shared_ptr<AudioClip> NitroHiss();
    /// A one-shot crash: a low thump under a burst of noise that dies away, 0.5 s.
    static std::shared_ptr<AudioClip> Impact();
    /// A plain beep of `hz` (> 0) lasting `seconds` (> 0) with soft edges (countdown).
    static std::shared_ptr<AudioClip> Beep(float hz, float seconds);
    /// A short tick for UI buttons, 0.06 s.
    static std::shared_ptr<AudioClip> UiClick();
    /// The nitro lighting up: a burst of hiss that swells in, 0.35 s.
    static std::shared_ptr<AudioClip> NitroStart();
    /// The nitro cut off: a dull puff that dies away, 0.3 s.
    static std::shared_ptr<AudioClip> NitroEnd();
    /// The overheat warning: a two-tone alarm that climbs an octave over its 2 s, as long
    /// as the countdown to the wreck.
    static std::shared_ptr<AudioClip> OverheatWarning();
    /// The engine blowing up: a deep bang with a long rumble and crackle, 1.5 s.
    static std::shared_ptr<AudioClip> Explosion();
    /// A gearbox clunk, 0.12 s; `up` gives the brighter upshift.
    static std::shared_ptr<AudioClip> GearClunk(bool up);

    /// Adds all of the clips above to `bank` under the k* names (countdown beep 880 Hz
    /// for 0.15 s, "go" beep 1760 Hz for 0.5 s, both gear clunks).
    static void AddAll(AudioClipBank& bank);
};

} // namespace tv
