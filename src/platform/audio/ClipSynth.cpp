#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipBank.h"
#include "platform/core/Log.h"

namespace tv {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = ClipSynth::kFrequency;

/// A small fixed-seed noise source: the clips must not depend on the game's random streams.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.f - 1.f;
    }

private:
    std::uint32_t state_;
};

std::size_t Frames(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kRate)); }

/// Scales the loudest sample to `peak`.
void Normalize(std::vector<float>& s, float peak) {
    float top = 0.f;
    for (float v : s) top = std::max(top, std::abs(v));
    if (top <= 0.f) return;
    const float k = peak / top;
    for (float& v : s) v *= k;
}

/// Makes a noise-based clip loop: the extra samples past `frames` are faded into the start,
/// so the last sample runs on into the first.
std::vector<float> LoopByCrossfade(const std::vector<float>& raw, std::size_t frames) {
    const std::size_t fade = raw.size() - frames;
    std::vector<float> out(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(frames));
    for (std::size_t i = 0; i < fade; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(fade);
        out[i] = raw[i] * t + raw[frames + i] * (1.f - t);
    }
    return out;
}

/// Fades the first and last `seconds` in and out, so one-shots start and end silent.
void SoftEdges(std::vector<float>& s, double seconds) {
    const std::size_t n = std::min(Frames(seconds), s.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

/// A one-shot clip of `seconds`: `sample(t, noise)` gives the raw value at t seconds, drawing
/// on the clip's own noise stream; the clip then starts and ends silent over `edgeSeconds`
/// and peaks at `peak`.
template <class Sample>
std::shared_ptr<AudioClip> OneShot(const char* name, double seconds, std::uint32_t seed, double edgeSeconds,
                                   float peak, Sample&& sample) {
    Noise noise(seed);
    std::vector<float> s(Frames(seconds));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(sample(static_cast<double>(i) / kRate, noise));
    SoftEdges(s, edgeSeconds);
    Normalize(s, peak);
    return AudioClip::FromSamples(name, std::move(s), 1, ClipSynth::kFrequency);
}

} // namespace

std::shared_ptr<AudioClip> ClipSynth::EngineTone(float baseHz) {
    if (!std::isfinite(baseHz) || baseHz <= 0.f) {
        Log::error("ClipSynth::EngineTone: base frequency must be > 0 Hz, got " + std::to_string(baseHz) +
                   "; using 55");
        baseHz = 55.f;
    }
    // A whole number of cycles in the one-second clip makes the loop seamless.
    const double f = std::max(1.0, std::round(static_cast<double>(baseHz)));
    const std::size_t n = Frames(1.0);
    static constexpr float kHarmonics[] = {1.f, 0.65f, 0.45f, 0.3f, 0.2f, 0.12f, 0.08f};
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (std::size_t h = 0; h < std::size(kHarmonics); ++h)
            v += kHarmonics[h] * std::sin(kTwoPi * f * static_cast<double>(h + 1) * t);
        // A slow throb at about half the note, as a four-stroke fires every other turn; whole
        // hertz again so the loop still closes.
        v *= 1.0 + 0.25 * std::sin(kTwoPi * std::floor(f * 0.5) * t);
        s[i] = static_cast<float>(std::tanh(v * 0.8));
    }
    Normalize(s, 0.8f);
    return AudioClip::FromSamples(kEngine, std::move(s), 1, kFrequency);
}

std::shared_ptr<AudioClip> ClipSynth::TireSqueal() {
    const std::size_t n = Frames(1.0), fade = Frames(0.05);
    Noise noise(0x5eed1u);
    std::vector<float> raw(n + fade);
    float band = 0.f, low = 0.f;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // 1100 Hz carrier wobbling ±60 Hz seven times a second; both whole numbers per second.
        const double phase = kTwoPi * 1100.0 * t + (60.0 / 7.0) * std::sin(kTwoPi * 7.0 * t);
        low += 0.15f * (noise.Next() - low);
        band += 0.5f * (low - band);
        raw[i] = static_cast<float>(0.6 * std::sin(phase) + 0.3 * std::sin(2.0 * phase)) + 0.5f * (low - band);
    }
    std::vector<float> s = LoopByCrossfade(raw, n);
    Normalize(s, 0.7f);
    return AudioClip::FromSamples(kTireSqueal, std::move(s), 1, kFrequency);
}

std::shared_ptr<AudioClip> ClipSynth::RimScrape() {
    const std::size_t n = Frames(1.0), fade = Frames(0.05);
    Noise noise(0x51a9u);
    std::vector<float> raw(n + fade);
    float grit = 0.f;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A rough 180 Hz buzz (clipped, so rich in overtones) whose loudness chatters 23 times
        // a second, as the rim's edge catches the road.
        const double buzz = std::tanh(4.0 * std::sin(kTwoPi * 180.0 * t));
        const double chatter = 0.6 + 0.4 * std::sin(kTwoPi * 23.0 * t);
        grit += 0.6f * (noise.Next() - grit);
        raw[i] = static_cast<float>(0.45 * buzz * chatter + 0.55 * grit);
    }
    std::vector<float> s = LoopByCrossfade(raw, n);
    Normalize(s, 0.7f);
    return AudioClip::FromSamples(kRimScrape, std::move(s), 1, kFrequency);
}

std::shared_ptr<AudioClip> ClipSynth::TireRim() {
    const auto squeal = TireSqueal(), rim = RimScrape();
    std::vector<float> s(squeal->samples.size());
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.55f * squeal->samples[i] + 0.45f * rim->samples[i];
    Normalize(s, 0.7f);
    return AudioClip::FromSamples(kTireRim, std::move(s), 1, kFrequency);
}

std::shared_ptr<AudioClip> ClipSynth::NitroHiss() {
    const std::size_t n = Frames(1.0), fade = Frames(0.05);
    Noise noise(0x41553u);
    std::vector<float> raw(n + fade);
    float low = 0.f;
    for (float& v : raw) {
        // High-passed noise: the bright part of a gas jet.
        const float x = noise.Next();
        low += 0.2f * (x - low);
        v = x - low;
    }
    std::vector<float> s = LoopByCrossfade(raw, n);
    Normalize(s, 0.6f);
    return AudioClip::FromSamples(kNitroHiss, std::move(s), 1, kFrequency);
}

std::shared_ptr<AudioClip> ClipSynth::Impact() {
    float low = 0.f;
    return OneShot(kImpact, 0.5, 0x1e9ac7u, 0.002, 0.9f, [&](double t, Noise& noise) {
        // A thump that drops from 90 to 40 Hz, and crunchy noise that dies faster.
        const double thumpPhase = kTwoPi * (40.0 * t + 50.0 * (1.0 - std::exp(-t * 12.0)) / 12.0);
        const double thump = std::sin(thumpPhase) * std::exp(-t * 9.0);
        low += 0.35f * (noise.Next() - low);
        return 0.8 * thump + 0.7 * low * std::exp(-t * 22.0);
    });
}

std::shared_ptr<AudioClip> ClipSynth::Beep(float hz, float seconds) {
    if (!std::isfinite(hz) || hz <= 0.f) {
        Log::error("ClipSynth::Beep: frequency must be > 0 Hz, got " + std::to_string(hz) + "; using 880");
        hz = 880.f;
    }
    if (!std::isfinite(seconds) || seconds <= 0.f) {
        Log::error("ClipSynth::Beep: length must be > 0 seconds, got " + std::to_string(seconds) + "; using 0.15");
        seconds = 0.15f;
    }
    const std::size_t n = std::max<std::size_t>(Frames(seconds), 2);
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        s[i] = static_cast<float>(0.7 * std::sin(kTwoPi * hz * t) + 0.15 * std::sin(kTwoPi * 2.0 * hz * t));
    }
    SoftEdges(s, 0.008);
    Normalize(s, 0.7f);
    return AudioClip::FromSamples("beep", std::move(s), 1, kFrequency);
}

std::shared_ptr<AudioClip> ClipSynth::UiClick() {
    return OneShot(kUiClick, 0.06, 0xc11cu, 0.001, 0.6f, [](double t, Noise& noise) {
        return (0.8 * std::sin(kTwoPi * 1500.0 * t) + 0.2 * noise.Next()) * std::exp(-t * 70.0);
    });
}

std::shared_ptr<AudioClip> ClipSynth::NitroStart() {
    float low = 0.f;
    return OneShot(kNitroStart, 0.35, 0x5747u, 0.004, 0.75f, [&](double t, Noise& noise) {
        const float x = noise.Next();
        low += 0.25f * (x - low);
        // Swells in over the first 60 ms, then settles towards the loop's level.
        const double swell = std::min(1.0, t / 0.06) * (0.6 + 0.4 * std::exp(-(t - 0.06) * 8.0));
        return (x - low) * swell + 0.3 * low * std::exp(-t * 10.0);
    });
}

std::shared_ptr<AudioClip> ClipSynth::NitroEnd() {
    float low = 0.f;
    return OneShot(kNitroEnd, 0.3, 0xe4du, 0.003, 0.6f, [&](double t, Noise& noise) {
        low += 0.08f * (noise.Next() - low);
        return 1.5 * low * std::exp(-t * 14.0) + 0.5 * std::sin(kTwoPi * 70.0 * t) * std::exp(-t * 25.0);
    });
}

std::shared_ptr<AudioClip> ClipSynth::OverheatWarning() {
    double phase = 0.0;
    // Under the explosion that follows it: an alarm, not the loudest thing in the mix.
    return OneShot(kOverheatWarning, 2.0, 1u, 0.01, 0.5f, [&](double t, Noise&) {
        // Alternates two notes five times a second, the pair climbing from 600 Hz an octave up.
        const double base = 600.0 * std::pow(2.0, t / 2.0);
        const double hz = static_cast<int>(t * 10.0) % 2 == 0 ? base : base * 1.26;
        phase += kTwoPi * hz / kRate;
        return 0.7 * std::sin(phase) + 0.2 * std::sin(3.0 * phase);
    });
}

std::shared_ptr<AudioClip> ClipSynth::Explosion() {
    float low = 0.f, rumble = 0.f;
    return OneShot(kExplosion, 1.5, 0xb00au, 0.002, 0.95f, [&](double t, Noise& noise) {
        const float x = noise.Next();
        low += 0.3f * (x - low);
        rumble += 0.02f * (x - rumble);
        // A thump falling from 80 to 30 Hz, a blast of noise and a rumble that lasts.
        const double thump = std::sin(kTwoPi * (30.0 * t + 50.0 * (1.0 - std::exp(-t * 6.0)) / 6.0)) * std::exp(-t * 4.0);
        const double crackle = (x > 0.97f ? 1.0 : 0.0) * std::exp(-t * 2.5);
        const double v = 0.9 * thump + 0.8 * low * std::exp(-t * 9.0) + 6.0 * rumble * std::exp(-t * 2.0) + 0.3 * crackle;
        // Driven into saturation, so the blast and the rumble carry body, not only a peak:
        // the wreck must stand out over engines at full revs and the warning before it.
        return std::tanh(3.0 * v);
    });
}

std::shared_ptr<AudioClip> ClipSynth::GearClunk(bool up) {
    const double hz = up ? 190.0 : 140.0;
    return OneShot(up ? kGearUp : kGearDown, 0.12, up ? 0x6e1u : 0x6e2u, 0.001, 0.6f, [&](double t, Noise& noise) {
        return (0.8 * std::sin(kTwoPi * hz * t) + 0.4 * noise.Next()) * std::exp(-t * 40.0);
    });
}

void ClipSynth::AddAll(AudioClipBank& bank) {
    bank.Add(EngineTone());
    bank.Add(TireSqueal());
    bank.Add(RimScrape());
    bank.Add(TireRim());
    bank.Add(NitroHiss());
    bank.Add(Impact());
    auto countdown = Beep(880.f, 0.15f);
    countdown->name = kBeepCountdown;
    bank.Add(std::move(countdown));
    auto go = Beep(1760.f, 0.5f);
    go->name = kBeepGo;
    bank.Add(std::move(go));
    bank.Add(UiClick());
    bank.Add(NitroStart());
    bank.Add(NitroEnd());
    bank.Add(OverheatWarning());
    bank.Add(Explosion());
    bank.Add(GearClunk(true));
    bank.Add(GearClunk(false));
}

} // namespace tv
