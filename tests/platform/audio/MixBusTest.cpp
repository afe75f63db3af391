/*
 * Checks three parts of the sound output separately: the bus that turns group levels and a master
 * volume into gains, the limiter that holds a mix under a ceiling, and the sink that stores a mix
 * as a 16-bit stereo WAV. Buffers are interleaved stereo floats, two samples a frame; Sine builds
 * the limiter's input and Peak measures its output. The recording tests write into a scratch
 * folder and check the raw bytes of the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "platform/audio/AudioBus.h"
#include "platform/audio/MasterLimiter.h"
#include "platform/audio/WavFileSink.h"
#include "support/ScratchFolder.h"

namespace tv {
namespace {

TEST(AudioBus, GroupsScaleByTheirLevelAndTheMasterVolume) {
    AudioBus bus;
    EXPECT_TRUE(bus.SetLevel(AudioBus::kEngines, 0.5f));
    bus.masterVolume = 0.5f;
    EXPECT_FLOAT_EQ(bus.Gain(AudioBus::kEngines), 0.25f);
    // A group the bus does not know plays at the effects' level, so it is never louder
    // than the mix was balanced for.
    EXPECT_FLOAT_EQ(bus.Gain("Sirens"), bus.Gain(AudioBus::kEffects));
    EXPECT_FLOAT_EQ(bus.Gain(""), bus.Gain(AudioBus::kEffects));
    // Gain falls back silently for an unknown group, whereas SetLevel reports it by returning
    // false.
    EXPECT_FALSE(bus.SetLevel("Sirens", 1.f));
    // Out-of-range values are held to 0..1; a non-number changes nothing.
    bus.masterVolume = 3.f;
    EXPECT_TRUE(bus.SetLevel(AudioBus::kUi, 7.f));
    // Both values were held to 1, so the product is 1; unclamped it would be 21.
    EXPECT_FLOAT_EQ(bus.Gain(AudioBus::kUi), 1.f);
    bus.SetLevel(AudioBus::kUi, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(bus.Level(AudioBus::kUi), 1.f);
    bus.masterVolume = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_EQ(bus.Gain(AudioBus::kUi), 1.f);
}

// Both channels carry the same wave. At the defaults one period is 480 frames, so even a burst of
// 4800 frames reaches the full amplitude.
std::vector<float> Sine(float amplitude, int frames, float hz = 100.f, int rate = 48000) {
    std::vector<float> s(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = amplitude * std::sin(6.2831853f * hz * static_cast<float>(i) / rate);
    return s;
}

// The start counts samples, not frames. A NaN compares false inside std::max and is skipped, so a
// peak alone cannot show that a buffer is free of them.
float Peak(const std::vector<float>& s, std::size_t from = 0) {
    float p = 0.f;
    for (std::size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

TEST(MasterLimiter, KeepsEverySampleUnderTheCeilingAndLeavesQuietMixesAlone) {
    struct Case {
        float amplitude;
        bool limited;
    };
    for (const Case c : {Case{0.5f, false}, Case{0.89f, false}, Case{1.0f, true}, Case{4.f, true}, Case{40.f, true}}) {
        MasterLimiter limiter(48000);
        std::vector<float> s = Sine(c.amplitude, 48000);
        const std::vector<float> dry = s;
        limiter.Process(s);
        EXPECT_LE(Peak(s), limiter.ceiling() + 1e-6f) << c.amplitude;
        EXPECT_EQ(limiter.limitedFrames() > 0, c.limited) << c.amplitude;
        if (!c.limited) {
            // Exact equality on purpose: a quiet mix must pass bit for bit, not merely nearly
            // unchanged.
            EXPECT_EQ(s, dry) << c.amplitude;
        } else {
            // A loud stretch comes out close to the ceiling, not squashed far below it.
            EXPECT_GT(Peak(s, s.size() / 2), 0.8f * limiter.ceiling()) << c.amplitude;
        }
    }
}

TEST(MasterLimiter, RecoversAfterALoudBurstAndSilencesNonNumbers) {
    MasterLimiter limiter(48000, 0.5f, 0.05f);
    std::vector<float> burst = Sine(2.f, 4800);
    limiter.Process(burst);
    // Holding a peak of 2 under the ceiling of 0.5 takes a gain of about 0.25, which also explains
    // the 0.3 bound on the lowest gain below.
    EXPECT_LT(limiter.gain(), 0.5f);
    std::vector<float> quiet = Sine(0.1f, 48000);
    limiter.Process(quiet);
    EXPECT_GT(limiter.gain(), 0.999f);  // ten release times later
    EXPECT_LT(limiter.lowestGain(), 0.3f);
    std::vector<float> bad = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.2f, -0.2f};
    limiter.Process(bad);
    EXPECT_EQ(bad[0], 0.f);
    EXPECT_EQ(bad[1], 0.f);
    EXPECT_LE(Peak(bad), 0.5f);
}

TEST(WavFileSink, WritesAPlayableSixteenBitStereoFileWithItsSizesFilledIn) {
    testing::ScratchFolder dir("wav");
    const std::string path = (dir.path() / "mix.wav").string();
    std::string error;
    auto sink = WavFileSink::Open(path, 48000, error);
    ASSERT_TRUE(sink) << error;
    const std::vector<float> frames = {0.f, 0.5f, -1.f, 1.f, 2.f, -3.f};  // the last pair clamps
    sink->Write(frames);
    sink->Write(std::vector<float>(20000 * 2, 0.25f));  // longer than one conversion chunk
    EXPECT_EQ(sink->framesWritten(), 20003);
    // Close comes before the read because the header sizes checked below must be the final ones.
    EXPECT_TRUE(sink->Close());
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(b.size(), 44u + 20003u * 4u);
    // WAV numbers are little-endian. The bytes promote to int, hence the casts of the expected
    // sizes.
    auto u32 = [&](std::size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24); };
    auto s16 = [&](std::size_t at) { return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8)); };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes and the data size the whole 44-byte header: 80048
    // and 80012 for this file of 80056 bytes.
    EXPECT_EQ(u32(4), static_cast<int>(b.size() - 8));
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(24), 48000);
    EXPECT_EQ(u32(40), static_cast<int>(b.size() - 44));
    EXPECT_EQ(s16(44), 0);
    // 0.5 * 32767 = 16383.5 rounds up to 16384; cutting off the fraction would give 16383. Full
    // scale is symmetric, so -1 becomes -32767, not -32768.
    EXPECT_EQ(s16(46), 16384);
    EXPECT_EQ(s16(48), -32767);
    EXPECT_EQ(s16(50), 32767);
    EXPECT_EQ(s16(52), 32767);
    EXPECT_EQ(s16(54), -32767);
}

TEST(WavFileSink, ARecordingCutShortStillCountsAllButItsLastSecond) {
    testing::ScratchFolder dir("wav");
    const std::string path = (dir.path() / "cut.wav").string();
    std::string error;
    auto sink = WavFileSink::Open(path, 1000, error);
    ASSERT_TRUE(sink) << error;
    for (int i = 0; i < 25; ++i) sink->Write(std::vector<float>(100 * 2, 0.1f));  // 2.5 s at 1 kHz
    // Read while still open, as a killed run leaves it.
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b(std::istreambuf_iterator<char>(in), {});
    ASSERT_GE(b.size(), 44u);
    const long counted = (b[40] | (b[41] << 8) | (b[42] << 16) | (b[43] << 24)) / 4;
    // 2500 frames were written, and the header may lag by at most one second, 1000 frames. It must
    // not claim more than was written either.
    EXPECT_GE(counted, 1500);
    EXPECT_LE(counted, 2500);
}

TEST(WavFileSink, AFileThatCannotBeWrittenIsNamedInTheError) {
    std::string error;
    EXPECT_FALSE(WavFileSink::Open("/nonexistent-folder/mix.wav", 48000, error));
    EXPECT_NE(error.find("/nonexistent-folder/mix.wav"), std::string::npos) << error;
    testing::ScratchFolder dir("wav");
    // The folder is writable here, so only the zero rate can make Open fail.
    EXPECT_FALSE(WavFileSink::Open((dir.path() / "x.wav").string(), 0, error));
    EXPECT_NE(error.find("sample rate"), std::string::npos) << error;
}

} // namespace
} // namespace tv
