#pragma once

// Listening to recordings of the mix (torvane --record-audio): levels per stretch, clipped
// samples, the energy in a band and the strongest frequency. Header-only, so every test
// executable can use it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace tv::mix {

/// A 16-bit PCM stereo WAV file as torvane writes it, folded to mono for the analyses.
struct Recording {
    int rate = 0;
    std::vector<float> left, right;  // -1..1
    std::vector<float> mono;         // (left + right) / 2
    std::vector<unsigned char> bytes;

    double seconds() const { return rate > 0 ? static_cast<double>(mono.size()) / rate : 0.0; }
};

/// Empty (rate 0) when the file is missing or is not a 44-byte-header 16-bit stereo WAV.
inline Recording Load(const std::string& path) {
    Recording r;
    std::ifstream in(path, std::ios::binary);
    r.bytes.assign(std::istreambuf_iterator<char>(in), {});
    const auto& b = r.bytes;
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF") return r;
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(b[at] | (b[at + 1] << 8)); };
    if (u16(22) != 2 || u16(34) != 16) return r;
    r.rate = static_cast<int>(u16(24) | (u16(26) << 16));
    const std::size_t frames = (b.size() - 44) / 4;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto l = static_cast<std::int16_t>(u16(44 + 4 * i));
        const auto rr = static_cast<std::int16_t>(u16(46 + 4 * i));
        r.left.push_back(l / 32767.f);
        r.right.push_back(rr / 32767.f);
        r.mono.push_back((l + rr) / 65534.f);
    }
    return r;
}

/// Levels of one stretch of both channels.
struct Levels {
    double rmsDb = -200.0;   ///< dBFS
    double peakDb = -200.0;  ///< dBFS
    int clipped = 0;         ///< samples at full scale
};

inline double Db(double linear) { return linear > 1e-10 ? 20.0 * std::log10(linear) : -200.0; }

/// Levels of [from, to) seconds.
inline Levels Measure(const Recording& r, double from, double to) {
    const auto a = static_cast<std::size_t>(std::max(0.0, from * r.rate));
    const auto e = std::min(r.left.size(), static_cast<std::size_t>(std::max(0.0, to * r.rate)));
    Levels lv;
    if (e <= a) return lv;
    double sum = 0.0, peak = 0.0;
    for (std::size_t i = a; i < e; ++i) {
        for (float s : {r.left[i], r.right[i]}) {
            sum += static_cast<double>(s) * s;
            peak = std::max(peak, static_cast<double>(std::abs(s)));
            if (std::abs(s) >= 1.f) ++lv.clipped;
        }
    }
    lv.rmsDb = Db(std::sqrt(sum / (2.0 * static_cast<double>(e - a))));
    lv.peakDb = Db(peak);
    return lv;
}

/// Level of the hiss in [from, to) seconds of the mono mix, dBFS: the RMS of the
/// sample-to-sample difference, which lets the highs through and all but drops the engines'
/// low notes (a 100 Hz tone loses 34 dB, a 5 kHz one gains 0.5).
inline double HissDb(const Recording& r, double from, double to) {
    const auto a = static_cast<std::size_t>(std::max(1.0, from * r.rate));
    const auto e = std::min(r.mono.size(), static_cast<std::size_t>(std::max(0.0, to * r.rate)));
    if (e <= a) return -200.0;
    double sum = 0.0;
    for (std::size_t i = a; i < e; ++i) {
        const double d = (r.mono[i] - r.mono[i - 1]) * 0.5;
        sum += d * d;
    }
    return Db(std::sqrt(sum / static_cast<double>(e - a)));
}

/// Amplitude of `hz` in [from, to) seconds of the mono mix (Goertzel, Hann window), 0..1.
inline double Tone(const Recording& r, double hz, double from, double to) {
    const auto a = static_cast<std::size_t>(std::max(0.0, from * r.rate));
    const auto e = std::min(r.mono.size(), static_cast<std::size_t>(std::max(0.0, to * r.rate)));
    if (e <= a + 1) return 0.0;
    const double n = static_cast<double>(e - a);
    const double w = 2.0 * std::numbers::pi * hz / r.rate;
    const double k = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = a; i < e; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i - a) / (n - 1.0));
        const double s0 = r.mono[i] * hann + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    return 4.0 * std::sqrt(std::max(0.0, power)) / n;  // the Hann window halves the amplitude
}

/// The strongest frequency between `low` and `high` Hz (searched in `step` Hz) in
/// [from, to) seconds of the mono mix.
inline double Dominant(const Recording& r, double low, double high, double step, double from, double to) {
    double best = low, top = -1.0;
    for (double hz = low; hz <= high; hz += step) {
        const double a = Tone(r, hz, from, to);
        if (a > top) {
            top = a;
            best = hz;
        }
    }
    return best;
}

/// Largest amplitude of the tones in [low, high] Hz (searched in `step` Hz).
inline double Band(const Recording& r, double low, double high, double step, double from, double to) {
    double top = 0.0;
    for (double hz = low; hz <= high; hz += step) top = std::max(top, Tone(r, hz, from, to));
    return top;
}

} // namespace tv::mix
